#pragma once
// tempotrail play [--stage ID] [--player auto|lazy] [--seed N] [--headless]
// [--screenshot FRAME FILE.png]: plays one built-in stage through the game's
// main scene (PlayFlow): start-up runs, then the stage (--stage, else the
// catalogue's current one) starts as the main screen's play button starts
// it, and the run ends on the result screen. Headless it runs at simulated
// 60 frames per second as fast as the machine allows, with a player that
// steers through the touch input (auto: follows the road; lazy: one touch,
// no steering), and ends once the result screen's sequence has finished.
//
// On a terminal a progress bar of the song runs on standard error. At the
// end the result is printed: score, stars, accuracy and rank, perfects, best
// combo, and whether the run completed or was lost. The player's progress
// is kept as the game keeps it: the run is booked into the stage and the
// profile, and the profile is saved when the program quits; a save that
// fails is said, with its reason, and exits 3.
// What the game shows the player on the way (its message popups, error and
// notice toasts) goes to standard error too, as do its warnings and errors.
// Exit codes: 0 the run ended (completed or lost), 1 the stage could not be
// played (not in the catalogue, unpublished, the empty own-song slot, or its
// preparation failed), 2 usage, 3 the run ended but was not saved.
//
// With a display (and without --headless) the stage is played in the window
// instead, in real time, with the mouse as the finger; the result screen
// stays until the player leaves it by its back button or closes the window,
// and the result is printed the same way (a window closed before the run's
// end prints "Stopped"). --screenshot FRAME FILE.png saves what the window
// showed at that frame and ends.
#include "app/Backends.h"

// args are the words after "play"; options are those given before it.
int RunPlay(int argc, char** args, BackendOptions options);

// Says on standard error that a screenshot was asked of a run that is not
// in a window (nothing when none was asked, or the run is windowed).
void NoteScreenshotWithoutWindow(const BackendOptions& options, bool windowed);
