// A window that reaches Qt itself: must not compile.
#include <QString>

int sonde_qt() { return QString("x").size(); }
