// A window that reaches SQLite itself: must not compile.
#include <sqlite3.h>

int sonde_sqlite() { return SQLITE_OK; }
