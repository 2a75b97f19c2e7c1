// The Qt face over an offscreen application, current for the time of a test. Like the
// program's application, it waits for the reading of the font families a theme set going
// (forms::qt::appliquer_theme) before its application goes.
#pragma once

#include <QApplication>

#include "platform/forms/desktop.h"
#include "platform/forms/qt/apparence.h"
#include "platform/forms/qt/desktop_qt.h"

namespace test_forms {

class Sur_face_qt {
public:
    Sur_face_qt() { forms::Desktop::set_current(&face); }
    ~Sur_face_qt() {
        forms::Desktop::set_current(nullptr);
        forms::qt::attendre_familles();
    }
    Sur_face_qt(const Sur_face_qt&) = delete;
    Sur_face_qt& operator=(const Sur_face_qt&) = delete;

private:
    static int& argc() {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int n = 1;
        return n;
    }
    static char** argv() {
        static char nom[] = "test_forms";
        static char* v[] = {nom, nullptr};
        return v;
    }
    QApplication app_{argc(), argv()};

public:
    forms::Desktop_qt face;
};

}  // namespace test_forms
