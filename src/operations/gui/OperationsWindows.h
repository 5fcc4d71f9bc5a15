#pragma once
// The wine operations' windows that lower layers open without knowing them: the list of a
// vessel's wines that a double click on a vessel opens. Set once at start-up.

void registerOperationsWindows();
