#pragma once

// Makes the drawn pictures of ":/Resources" available; every user of them calls it before the
// first look-up (a resource compiled into a static library is otherwise left out by the linker).
void InitProgramImages();
