#pragma once

// A declaration of such a function is no call.
class tcReachesSingletons
{
public:
    static tcReachesSingletons& GetInstance();
    void Show();
};
