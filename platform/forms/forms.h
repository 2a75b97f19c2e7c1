// Everything a window class needs from the window layer.
#pragma once

#include "platform/forms/catalogue.h"
#include "platform/forms/choix_dossier.h"
#include "platform/forms/control.h"
#include "platform/forms/controls.h"
#include "platform/forms/desktop.h"
#include "platform/forms/form.h"
#include "platform/forms/grid.h"
#include "platform/forms/libelles.h"
#include "platform/forms/liste.h"
#include "platform/forms/menu.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/periode.h"
#include "platform/forms/saisie.h"
#include "platform/forms/survol.h"
#include "platform/forms/tab.h"
#include "platform/forms/tableau.h"
