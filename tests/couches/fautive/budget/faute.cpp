// A window that includes the Qt face.
#include "platform/forms/qt/interne.h"
