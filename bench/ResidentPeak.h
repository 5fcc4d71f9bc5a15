#pragma once
// The memory a piece of work takes at its peak, above what the process held before it: the
// resident set's high water mark, set back to what is resident when the watch begins (through
// /proc/self/clear_refs), less the resident set then, the heap's free pages given back first.
// What the benchmark built before (its files, its copies) is not counted; what the work holds at
// its fullest moment is, whether or not it is freed by the end.
#include <malloc.h>

#include <fstream>
#include <string>

class ResidentPeak
{
public:
    ResidentPeak()
    {
        malloc_trim (0);
        before = statusKb ("VmRSS");
        std::ofstream clear ("/proc/self/clear_refs");
        clear << "5";
        clear.flush();
        works = clear.good() && before > 0;
    }

    /** False where the system cannot set the mark back: the figure would count what came before. */
    bool works = false;

    /** The peak since the watch began, above the resident set then, in kB. */
    long aboveKb() const { return statusKb ("VmHWM") - before; }

    /** A line of /proc/self/status in kB ("VmRSS", "VmHWM"). */
    static long statusKb (const std::string& name)
    {
        std::ifstream status ("/proc/self/status");
        for (std::string line; std::getline (status, line);)
            if (line.rfind (name + ":", 0) == 0)
                return std::stol (line.substr (name.size() + 1));
        return 0;
    }

private:
    long before = 0;
};
