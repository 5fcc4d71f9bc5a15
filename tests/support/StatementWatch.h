#pragma once
// Every statement the program starts, handed to the test as it starts: on the connection open now
// and on every one the program opens while the watch lives. One at a time, on the thread that runs
// the code under test.
#include <functional>

struct sqlite3_stmt;
struct sqlite3;

namespace vtest
{
class StatementWatch
{
public:
    explicit StatementWatch (std::function<void (sqlite3_stmt*)> onStart);
    ~StatementWatch();
    StatementWatch (const StatementWatch&) = delete;
    StatementWatch& operator= (const StatementWatch&) = delete;

private:
    static int onStatement (unsigned type, void* context, void* statement, void* text);
    static int onOpen (sqlite3* db, char**, const void*);

    std::function<void (sqlite3_stmt*)> onStart;
};
} // namespace vtest
