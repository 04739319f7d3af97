// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class TfrmDiag;
class TfrmMain;

// Makes `diag` the main window's diagram window: it comes up with the main
// window and stores its place with the main window's settings. Both show
// the same session, which they observe themselves.
void linkWindows(TfrmMain &main, TfrmDiag &diag);

// Restores both windows from the task bar and puts them in front, the main
// window active; a diagram window the user closed stays closed.
void bringWindowsToFront(TfrmMain &main, TfrmDiag &diag);
