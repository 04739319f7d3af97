// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class TfrmDiag;
class TfrmMain;

// Makes `diag` the main window's diagram window and lets the main window
// follow what the diagram window tells.
void linkWindows(TfrmMain &main, TfrmDiag &diag);

// Restores both windows from the task bar and puts them in front, the main
// window first; a diagram window the user closed stays closed.
void bringWindowsToFront(TfrmMain &main, TfrmDiag &diag);
