// The progress window of the Qt face: a modal dialog with the step's name, a bar and,
// when offered, Cancel. It shows once the work has lasted Delai_progression; from then on
// each sign of the work redraws it and runs the pending events, so the windows are
// painted and the desktop sees the program answer. The dialog is modal over the whole
// program, so the only input that reaches the program meanwhile is its own.
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/forms/qt/apparence.h"
#include "platform/forms/qt/interne.h"

namespace forms::qt {

namespace {

class Dialogue_progression : public QDialog {
public:
    Dialogue_progression(Progression& p, QWidget* parent) : QDialog(parent), p_(p) {
        Qt::WindowFlags drapeaux = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (p.Annulable()) drapeaux |= Qt::WindowCloseButtonHint;
        setWindowFlags(drapeaux);
        setWindowModality(Qt::ApplicationModal);
        setWindowTitle(qs(p.Titre()));
        if (qs(p.Titre()).isRightToLeft()) setLayoutDirection(Qt::RightToLeft);
        auto* colonne = new QVBoxLayout(this);
        colonne->setContentsMargins(16, 14, 16, 12);
        colonne->setSpacing(10);
        etape_ = new QLabel(this);
        etape_->setTextFormat(Qt::PlainText);
        etape_->setMinimumWidth(380);
        colonne->addWidget(etape_);
        barre_ = new QProgressBar(this);
        barre_->setTextVisible(true);
        colonne->addWidget(barre_);
        auto* rangee = new QHBoxLayout();
        rangee->addStretch(1);
        annuler_ = new QPushButton(QString::fromUtf8("Annuler"), this);
        annuler_->setAutoDefault(false);
        annuler_->setVisible(p.Annulable());
        QObject::connect(annuler_, &QPushButton::clicked, this, [this] { annuler(); });
        rangee->addWidget(annuler_);
        colonne->addLayout(rangee);
        setSizeGripEnabled(false);
        mettre_a_jour();
    }

    // Redraws the step's name and the bar from the work.
    void mettre_a_jour() {
        const QString nom = qs(p_.Nom_etape());
        if (etape_->text() != nom) etape_->setText(nom);
        if (p_.Total() <= 0) {
            if (barre_->maximum() != 0) barre_->setRange(0, 0);  // moving to and fro: the amount is unknown
        } else {
            if (barre_->maximum() != 1000) barre_->setRange(0, 1000);
            const int64_t fait = std::clamp<int64_t>(p_.Fait(), 0, p_.Total());
            const int valeur = static_cast<int>(fait * 1000 / p_.Total());
            if (barre_->value() != valeur) barre_->setValue(valeur);
        }
        annuler_->setEnabled(!p_.Annulee());
        if (annuler_->isVisibleTo(this) != p_.Annulable() || !taille_faite_) {
            // Cancel offered or withdrawn: the window takes the size of what it shows.
            annuler_->setVisible(p_.Annulable());
            setMinimumSize(0, 0);
            setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            adjustSize();
            setFixedSize(size());
            taille_faite_ = true;
        }
    }

    // The Cancel button while it is offered.
    QPushButton* bouton_annuler() const { return p_.Annulable() ? annuler_ : nullptr; }

protected:
    // The close box and Escape are Cancel where it is offered, nothing elsewhere.
    void closeEvent(QCloseEvent* e) override {
        e->ignore();
        annuler();
    }
    void reject() override { annuler(); }
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Escape) {
            annuler();
            return;
        }
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;
        QDialog::keyPressEvent(e);
    }

private:
    void annuler() {
        if (!p_.Annulable()) return;
        p_.Annuler();
        mettre_a_jour();
    }

    Progression& p_;
    QLabel* etape_ = nullptr;
    QProgressBar* barre_ = nullptr;
    QPushButton* annuler_ = nullptr;
    bool taille_faite_ = false;
};

Dialogue_progression* dialogue(Progression& p) { return static_cast<Dialogue_progression*>(p.donnees_face); }

}  // namespace

}  // namespace forms::qt

namespace forms {

using qt::Dialogue_progression;

void Desktop_qt::progression_ouverte(Progression& p) { p.donnees_face = nullptr; }

void Desktop_qt::progression_etape(Progression& p) { progression_signe(p); }

void Desktop_qt::progression_signe(Progression& p) {
    Dialogue_progression* dlg = qt::dialogue(p);
    if (!dlg) {
        if (p.Duree() < Delai_progression) return;
        qt::attendre_configuration_des_polices();
        // The windows below show what the work left in them before it began.
        synchroniser();
        QWidget* dessous = QApplication::activeModalWidget();
        if (!dessous) dessous = QApplication::activeWindow();
        dlg = new Dialogue_progression(p, dessous);
        p.donnees_face = dlg;
        ++d_->progressions_montrees;
        ++d_->progressions_du_niveau;
        if (dessous) {
            const QRect r = dessous->frameGeometry();
            dlg->move(r.center() - QPoint(dlg->width() / 2, dlg->height() / 2));
        }
        dlg->show();
        dlg->raise();
        dlg->activateWindow();
        // Over the dialog the hourglass becomes the pointer of a program at work that
        // still takes a click (Cancel).
        if (d_->curseur_force) QApplication::changeOverrideCursor(QCursor(Qt::BusyCursor));
    }
    dlg->mettre_a_jour();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void Desktop_qt::progression_fermee(Progression& p) {
    Dialogue_progression* dlg = qt::dialogue(p);
    p.donnees_face = nullptr;
    if (!dlg) return;
    dlg->hide();
    delete dlg;
    --d_->progressions_du_niveau;
    if (--d_->progressions_montrees == 0 && d_->curseur_force) mouse_pointer(pointer_);
}

QWidget* Desktop_qt::widget(const Progression& p) const { return qt::dialogue(const_cast<Progression&>(p)); }

QWidget* Desktop_qt::bouton_annuler(const Progression& p) const {
    auto* dlg = qt::dialogue(const_cast<Progression&>(p));
    return dlg ? dlg->bouton_annuler() : nullptr;
}

}  // namespace forms
