#pragma once

class TfrmDiag;
class TfrmMain;

// Makes `diag` the main window's diagram window and lets the main window
// follow what the diagram window tells. Before the main window is shown.
void linkWindows(TfrmMain &main, TfrmDiag &diag);
