// Mouse and keyboard input injected as a person's, through SendInput.
#ifndef PICKER_WINE_USER_INPUT_H
#define PICKER_WINE_USER_INPUT_H

#include <windows.h>

// How long a pointer move may take to arrive.
const DWORD kPointerArrivalMs = 5000;

// Where the system has the pointer: the position it stamps on a message posted
// now, the one the next mouse message would carry. Under Wine, GetCursorPos
// answers from the X server once the pointer has been still for 100 ms, and
// while the session's X grab holds X's pointer still, that is another point.
bool SystemPointer(POINT* where);

// Moves the pointer to a screen point, on any monitor, with an absolute move
// and waits until the system has it there; false if it never arrived,
// with where it is left in `reached`.
bool MovePointerTo(POINT screen, POINT* reached = nullptr);

void PressLeftButton();
void ReleaseLeftButton();
void PressRightButton();
void ReleaseRightButton();

// A press and release of one key.
void TapKey(WORD virtualKey);

// Releases any button still held down, as after the picker's own press;
// false if one stayed down.
bool ReleaseHeldButtons();

#endif
