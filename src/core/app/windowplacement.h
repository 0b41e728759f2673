#pragma once

#include <optional>

namespace kelvra {

// Where the main window was and how large, kept in kelvra.ini's own section
// "Window" (after "Settings", whose keys stay as they are), so the next
// start opens it there.
struct TWindowPlacement
{
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool Maximized = false;
};

// The stored placement; nothing when the file, the section or a size is
// missing or unusable (the window then opens at its design size).
std::optional<TWindowPlacement> ReadWindowPlacement();

// Stores the placement, keeping every other key and section of the file.
// A failure is logged and leaves the file as it was.
bool WriteWindowPlacement(const TWindowPlacement &placement);

} // namespace kelvra
