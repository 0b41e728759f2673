#pragma once

#include <functional>

namespace kelvra {

// Where the tutorial's "Don't show again" choice is kept. A run starts with
// a store that remembers nothing; the program installs the settings file.
struct TTutorialStore
{
    std::function<bool()> read = [] { return false; };
    std::function<void(bool)> write = [](bool) {};
};

} // namespace kelvra
