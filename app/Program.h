#pragma once
// The program's window set, made in the entry point's order, and its run; the entry point
// and the tests that start the program as a user does share them.

// After the application object is initialised: the title, the private fonts, the splash
// window shown and painted at once, then the main window, the about box and the data
// module (which opens the database and joins the main window's bound controls).
void StartProgram();
// The message loop until the main window closes; then the splash window goes.
void RunProgram();
