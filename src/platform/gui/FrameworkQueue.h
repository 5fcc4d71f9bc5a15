#pragma once
// The framework reads the server's word (a window moved, a part uncovered, the keyboard come) when
// its connection has something to read. Word that came in along with the answer to a question it
// asked the server meanwhile waits in its queue with nothing left to read on the connection, until
// the person's next key or click: a window moved by its window manager stays where the framework
// last heard of it, an uncovered part unpainted. A watch on the message thread wakes the framework
// whenever its queue holds word it has not read. Main thread only.

namespace FrameworkQueue
{
/** Starts the watch, once for the program's life; later calls do nothing. */
void keepRead();
} // namespace FrameworkQueue
