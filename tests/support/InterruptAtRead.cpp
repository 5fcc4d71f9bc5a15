#include "support/InterruptAtRead.h"

#include <sqlite3.h>

namespace vtest
{
// Interrupted as the statement starts; the library looks at the interruption as it steps to its
// next row, so the statement fails part-way, as a read the disk gives up on would.
InterruptAtRead::InterruptAtRead (const juce::String& text, int nth)
    : fragment (text), left (nth), watch ([this] (sqlite3_stmt* statement) {
          const char* sql = sqlite3_sql (statement);
          if (left == 0 || sql == nullptr || ! juce::String::fromUTF8 (sql).contains (fragment) || --left > 0)
              return;
          sqlite3_interrupt (sqlite3_db_handle (statement));
          ++failed;
      })
{
    jassert (nth > 0);
}
} // namespace vtest
