#pragma once

// For the tests of a stop at a given moment of the start: with HELMSVIEW_SIGNAL_AT set to
// "<signal number>:<text>", the program sends itself that signal once, just after it logged the
// first line holding the text ("Creating windows...", "Asking for the login"), so that the signal
// comes exactly at that step, however fast or slow the machine. Unset or malformed, nothing
// changes. Called once, first thing in main.
void InstallSignalAtLine();
