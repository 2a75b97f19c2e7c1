// The preview window: the pages of a report on screen, with page navigation, zoom,
// print and save as PDF. Shown modally; needs a running QApplication.
#pragma once

#include <QDialog>

#include "platform/reports/document.h"

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;

namespace reports {

class Feuille;

class Apercu : public QDialog {
public:
    explicit Apercu(const Document& doc, QWidget* parent = nullptr);

    int page() const { return page_; }
    void aller_page(int n);  // 0-based, bounded
    double zoom() const;     // the scale in use (1 = 100 %)

    // The buttons' actions, open to tests.
    void imprimer_avec_dialogue();
    void enregistrer_pdf();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* objet, QEvent* e) override;

private:
    void mettre_a_jour();

    const Document& doc_;
    int page_ = 0;
    Feuille* feuille_ = nullptr;
    QScrollArea* defilement_ = nullptr;
    QSpinBox* numero_ = nullptr;
    QLabel* total_ = nullptr;
    QComboBox* zoom_ = nullptr;
};

}  // namespace reports
