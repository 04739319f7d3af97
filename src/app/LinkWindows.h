#pragma once

class TfrmDiag;
class TfrmMain;

// Makes `diag` the main window's diagram window and lets the main window
// follow what the diagram window tells.
void linkWindows(TfrmMain &main, TfrmDiag &diag);
