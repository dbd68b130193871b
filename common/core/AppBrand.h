#pragma once

// Which of the two brands the program runs as. `main` sets it once, before any other thread
// starts; everything after only reads it, from any thread.
void SetSecondBrand(bool secondBrand);
[[nodiscard]] bool IsSecondBrand();
