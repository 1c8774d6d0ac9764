#pragma once

// True while the dark look is active. The program starts dark; only ThemeProvider
// writes it (when it has read the stored mode, and on every toggle), and view code reads
// it while it builds to choose the dark or the light colour of a pair.
inline bool darkModeActive = true;
