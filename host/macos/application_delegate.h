#pragma once

// macOS only: the application delegate that the toolkit installs is told to answer
// `applicationSupportsSecureRestorableState:` with YES, so that the window state the system keeps
// for the program is restored only through secure coding. Call it once the application object
// exists and before its event loop starts (the system asks while the program finishes launching).
void declareSecureRestorableState();
