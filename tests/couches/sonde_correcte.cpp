// What a window may include: must compile.
#include "platform/dao/dao.h"
#include "platform/forms/forms.h"
#include "platform/reports/report.h"
#include "platform/system/services.h"
#include "store/base.h"
#include "store/etat.h"

int sonde_correcte() { return forms::vbModal; }
