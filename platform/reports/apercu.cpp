/*
 * Shows a laid-out report in a modal window: a toolbar with page, zoom, print and PDF commands
 * sits above a scroll area that holds one Feuille, which paints the current page as an image.
 * Every change of page, zoom choice or viewport size goes through mettre_a_jour. It writes page_
 * back into the page spin box and asks the Feuille for that page at the current scale. The Feuille
 * renders again only when the page or the zoom has really changed. Captions, dialog titles and
 * layout direction follow the desktop's dialog language and are mirrored for Arabic. Printing and
 * PDF export hand the whole Document to the rendering functions while a progress window is open.
 */
#include "platform/reports/apercu.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/forms/desktop.h"
#include "platform/forms/progression.h"
#include "platform/reports/rendu.h"

namespace reports {

// One page drawn on a grey desk, at the zoom chosen.
class Feuille : public QWidget {
public:
    Feuille(const Document& doc, QWidget* parent) : QWidget(parent), doc_(doc) {}

    // Renders at 96 dpi times the zoom, multiplied by the device pixel ratio so the image stays
    // sharp on dense screens. The image is then tagged with that ratio so Qt draws it at its
    // logical size: zoom 1.25 on a ratio-2 screen renders at 240 dpi and shows at 120 dpi. The
    // widget is fixed to that logical size plus bord on each side, which gives the scroll area its
    // scroll range.
    void montrer(int page, double zoom) {
        // Rendering is costly, so an unchanged request does nothing; page_ starts at -1 and zoom_
        // at 0, so the first call always renders.
        if (page == page_ && zoom == zoom_) return;
        page_ = page;
        zoom_ = zoom;
        const double dpi = 96.0 * zoom_;
        const double ratio = devicePixelRatioF();
        image_ = image_de_page(doc_, size_t(page_), dpi * ratio);
        image_.setDevicePixelRatio(ratio);
        QSize taille = (QSizeF(image_.size()) / ratio).toSize();
        setFixedSize(taille + QSize(2 * bord, 2 * bord));
        update();
    }

protected:
    // The order of drawing matters: the grey desk first, then a dark shadow shifted 3 px down and
    // right, then the page over it at bord from the corner.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x80, 0x86, 0x8c));
        // Logical size, dividing by the ratio that montrer set.
        QSizeF taille = QSizeF(image_.size()) / image_.devicePixelRatio();
        QRectF papier(bord, bord, taille.width(), taille.height());
        p.fillRect(papier.translated(3, 3), QColor(0x40, 0x40, 0x40));
        p.drawImage(papier.topLeft(), image_);
    }

private:
    static constexpr int bord = 16;
    const Document& doc_;
    int page_ = -1;
    double zoom_ = 0;
    QImage image_;
};

namespace {

// The combo box items are added in this array's order, so a combo index is also an index into
// choix_zoom.
struct Choix_zoom {
    const char* texte;
    double echelle;  // 0: whole page, -1: page width
};
const Choix_zoom choix_zoom[] = {
    {"Page entière", 0}, {"Pleine largeur", -1}, {"50 %", 0.5},   {"75 %", 0.75},
    {"100 %", 1.0},      {"125 %", 1.25},        {"150 %", 1.5}, {"200 %", 2.0},
};

// The desktop's dialogs speak the program's language, and read from the right in Arabic.
bool en_arabe() { return forms::Desktop::current().langue_des_dialogues() == 1; }

// A caption in the program's language.
QString Texte(const char* francais, const char* arabe) { return QString::fromUtf8(en_arabe() ? arabe : francais); }

}  // namespace

Apercu::Apercu(const Document& doc, QWidget* parent) : QDialog(parent), doc_(doc) {
    // The window speaks the program's language, and reads from the right in Arabic:
    // its bar starts at the right, the first page's command there.
    const bool arabe = en_arabe();
    setLayoutDirection(arabe ? Qt::RightToLeft : Qt::LeftToRight);
    setWindowTitle(Texte("Aperçu - ", "معاينة - ") + QString::fromStdString(doc.titre));
    setModal(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    auto* barre = new QToolBar(this);
    // Captions under the pictures: the bar holds its commands and their keys
    // within a small screen's width.
    barre->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Adds a toolbar action with a standard style icon, replaced by the theme's icon of that name
    // when the theme has one. Connects the trigger to action and returns the action, so callers
    // can set tooltips and shortcuts on it.
    auto bouton = [&](QStyle::StandardPixmap icone, const QString& texte, auto action, const char* theme = nullptr) {
        QIcon image = style()->standardIcon(icone);
        if (theme) image = QIcon::fromTheme(QString::fromLatin1(theme), image);
        QAction* a = barre->addAction(image, texte);
        connect(a, &QAction::triggered, this, action);
        return a;
    };
    // The arrows point where the pages lie: backward is to the right in Arabic.
    const QStyle::StandardPixmap debut = arabe ? QStyle::SP_MediaSkipForward : QStyle::SP_MediaSkipBackward;
    const QStyle::StandardPixmap arriere = arabe ? QStyle::SP_MediaSeekForward : QStyle::SP_MediaSeekBackward;
    const QStyle::StandardPixmap avant = arabe ? QStyle::SP_MediaSeekBackward : QStyle::SP_MediaSeekForward;
    const QStyle::StandardPixmap fin = arabe ? QStyle::SP_MediaSkipBackward : QStyle::SP_MediaSkipForward;
    bouton(debut, QString(), [this] { aller_page(0); })->setToolTip(Texte("Première page", "الصفحة الأولى"));
    bouton(arriere, QString(), [this] { aller_page(page_ - 1); })->setToolTip(Texte("Page précédente", "الصفحة السابقة"));
    // The range is at least 1, so an empty document still gets a valid spin box; its value counts
    // from 1, while page_ counts from 0.
    numero_ = new QSpinBox(barre);
    numero_->setRange(1, std::max<int>(1, int(doc_.pages.size())));
    numero_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    numero_->setAlignment(Qt::AlignRight);
    barre->addWidget(numero_);
    total_ = new QLabel(QStringLiteral(" / %1 ").arg(doc_.pages.size()), barre);
    barre->addWidget(total_);
    // Typing a number changes the page. mettre_a_jour blocks this signal while it writes the value
    // back, so the two do not call each other in a loop.
    connect(numero_, &QSpinBox::valueChanged, this, [this](int v) { aller_page(v - 1); });
    bouton(avant, QString(), [this] { aller_page(page_ + 1); })->setToolTip(Texte("Page suivante", "الصفحة التالية"));
    bouton(fin, QString(), [this] { aller_page(int(doc_.pages.size()) - 1); })
        ->setToolTip(Texte("Dernière page", "الصفحة الأخيرة"));
    barre->addSeparator();
    zoom_ = new QComboBox(barre);
    for (const auto& c : choix_zoom) {
        if (c.echelle == 0)
            zoom_->addItem(Texte(c.texte, "الصفحة كاملة"));
        else if (c.echelle < 0)
            zoom_->addItem(Texte(c.texte, "ملء العرض"));
        else
            zoom_->addItem(QString::fromUtf8(c.texte));
    }
    // Index 1 is the page-width entry, the zoom the window opens with.
    zoom_->setCurrentIndex(1);
    zoom_->setToolTip(Texte("Zoom", "التكبير"));
    barre->addWidget(zoom_);
    // Any new zoom choice renders again at the scale that zoom() now returns.
    connect(zoom_, &QComboBox::currentIndexChanged, this, [this] { mettre_a_jour(); });
    barre->addSeparator();
    // Print, save as PDF and close: in the Tab order, each with its key shown
    // on it and in its tooltip (Escape closes, as in every dialog).
    auto commande = [&](QAction* a, const QKeySequence& touche) {
        const QString texte =
            a->text() + QStringLiteral(" (") + touche.toString(QKeySequence::NativeText) + QStringLiteral(")");
        a->setText(texte);
        a->setToolTip(texte);
        if (QWidget* b = barre->widgetForAction(a)) b->setFocusPolicy(Qt::StrongFocus);
        return a;
    };
    // This key is both shown and set as a shortcut, unlike Escape below.
    commande(bouton(QStyle::SP_FileDialogDetailedView, Texte("Imprimer...", "طباعة..."), [this] { imprimer_avec_dialogue(); },
                    "document-print"),
             QKeySequence(Qt::CTRL | Qt::Key_P))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    commande(bouton(QStyle::SP_DialogSaveButton, Texte("Enregistrer en PDF...", "حفظ بصيغة PDF..."),
                    [this] { enregistrer_pdf(); }, "document-save-as"),
             QKeySequence(Qt::CTRL | Qt::Key_S))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    barre->addSeparator();
    // Escape is the dialog's own key: shown, not set as a shortcut.
    commande(bouton(QStyle::SP_DialogCloseButton, Texte("Fermer", "إغلاق"), [this] { accept(); }),
             QKeySequence(Qt::Key_Escape));

    feuille_ = new Feuille(doc_, this);
    defilement_ = new QScrollArea(this);
    defilement_->setWidget(feuille_);
    defilement_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    defilement_->setBackgroundRole(QPalette::Dark);
    // The filter lets eventFilter see the viewport's resizes, which the fitting zooms depend on.
    defilement_->viewport()->installEventFilter(this);

    auto* disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(0);
    disposition->addWidget(barre);
    disposition->addWidget(defilement_, 1);

    // Wide enough for the whole bar: no command hides in its overflow menu,
    // out of the Tab order.
    const int largeur_barre = barre->sizeHint().width();
    if (QScreen* ecran = QGuiApplication::primaryScreen()) {
        QRect dispo = ecran->availableGeometry();
        // 70 % of the screen's width, but never narrower than the bar nor wider than the screen;
        // 90 % of its height.
        resize(std::min(dispo.width(), std::max(largeur_barre, int(dispo.width() * 0.7))), int(dispo.height() * 0.9));
    } else {
        resize(std::max(largeur_barre, 900), 1000);
    }
    // First render, at page 0 and the page-width zoom.
    mettre_a_jour();
}

// Fixed entries return their own scale. For the fitting entries, the paper's millimetres become
// pixels at 96 dpi (210 mm gives about 794 px) and are compared with the viewport less 40 px of
// room. Page width uses only the width ratio; whole page takes the smaller of the two. A viewport
// 840 px wide gives 800 / 794, about 1.008. The result is clamped to 0.2–4.
double Apercu::zoom() const {
    // std::max turns the -1 of a combo with no current item into entry 0.
    double e = choix_zoom[std::max(0, zoom_->currentIndex())].echelle;
    if (e > 0) return e;
    QSize vue = defilement_->viewport()->size() - QSize(40, 40);
    double largeur = doc_.largeur / 25.4 * 96.0, hauteur = doc_.hauteur / 25.4 * 96.0;
    double z = vue.width() / largeur;
    if (e == 0) z = std::min(z, vue.height() / hauteur);
    return std::clamp(z, 0.2, 4.0);
}

// Out-of-range requests are clamped, so Previous on the first page and Next on the last one leave
// the page where it is.
void Apercu::aller_page(int n) {
    if (doc_.pages.empty()) return;
    n = std::clamp(n, 0, int(doc_.pages.size()) - 1);
    // Same page and the spin box already shows it: only render again, which costs nothing when the
    // zoom is unchanged, and keep the scroll position.
    if (n == page_ && numero_->value() == n + 1) {
        mettre_a_jour();
        return;
    }
    page_ = n;
    mettre_a_jour();
    // A page that has just been reached is shown from its top.
    defilement_->verticalScrollBar()->setValue(0);
}

void Apercu::mettre_a_jour() {
    if (doc_.pages.empty()) return;
    // Without the blocker, setValue would emit valueChanged and re-enter aller_page.
    QSignalBlocker bloque(numero_);
    numero_->setValue(page_ + 1);
    feuille_->montrer(page_, zoom());
}

namespace {

// Gives a standard Qt dialog the program's title and reading direction.
void langue_du_dialogue(QDialog& d, const char* francais, const char* arabe) {
    d.setWindowTitle(QString::fromUtf8(en_arabe() ? arabe : francais));
    d.setLayoutDirection(en_arabe() ? Qt::RightToLeft : Qt::LeftToRight);
}

// The kinds of the chooser's files in the program's language (Qt's translations
// leave the folders' in English).
class Types_de_fichiers : public QFileIconProvider {
public:
    // Folders other than the root and files get captions in the program's language: a file "a.pdf"
    // reads "Fichier PDF", a file with no suffix "Fichier". Everything else keeps Qt's caption.
    QString type(const QFileInfo& f) const override {
        if (f.isDir() && !f.isRoot()) return QString::fromUtf8(en_arabe() ? "مجلد" : "Dossier");
        if (f.isFile()) {
            const QString suffixe = f.suffix().toUpper();
            if (suffixe.isEmpty()) return QString::fromUtf8(en_arabe() ? "ملف" : "Fichier");
            return QString::fromUtf8(en_arabe() ? "ملف " : "Fichier ") + suffixe;
        }
        return QFileIconProvider::type(f);
    }
};

}  // namespace

void Apercu::imprimer_avec_dialogue() {
    QPrinter imprimante(QPrinter::HighResolution);
    QPrintDialog dialogue(&imprimante, this);
    langue_du_dialogue(dialogue, "Imprimer", "طباعة");
    if (dialogue.exec() != QDialog::Accepted) return;
    bool ok;
    {
        forms::Progression progression("Impression");
        ok = imprimer(doc_, imprimante, &progression);
    }
    if (!ok) QMessageBox::critical(this, QStringLiteral("Tamervila"), QStringLiteral("Impression impossible"));
}

void Apercu::enregistrer_pdf() {
    QString nom = QString::fromStdString(doc_.titre);
    // Removes a trailing .rpt in any case from the title, so "ventes.RPT" proposes "ventes.pdf".
    nom.replace(QRegularExpression(QStringLiteral("\\.[Rr][Pp][Tt]$")), QString());
    // The program's own chooser (not the desktop's), to speak its language.
    Types_de_fichiers types;  // outlives the chooser that uses it
    QFileDialog choix(this);
    langue_du_dialogue(choix, "Enregistrer en PDF", "حفظ بصيغة PDF");
    // Only Qt's own chooser accepts setIconProvider and the translated folder and file kinds.
    choix.setOption(QFileDialog::DontUseNativeDialog);
    choix.setIconProvider(&types);
    choix.setAcceptMode(QFileDialog::AcceptSave);
    choix.setFileMode(QFileDialog::AnyFile);
    choix.setNameFilter(QString::fromUtf8(en_arabe() ? "مستندات PDF (*.pdf)" : "Documents PDF (*.pdf)"));
    choix.selectFile(nom + QStringLiteral(".pdf"));
    if (choix.exec() != QDialog::Accepted || choix.selectedFiles().isEmpty()) return;
    QString chemin = choix.selectedFiles().front();
    if (chemin.isEmpty()) return;
    // A name typed without the extension gets .pdf added.
    if (!chemin.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) chemin += QStringLiteral(".pdf");
    try {
        forms::Progression progression("Enregistrement en PDF", true);
        ecrire_pdf(doc_, chemin.toStdString(), &progression);
    } catch (const forms::Annulation&) {
        // No file: what was written went with its temporary name.
    } catch (const Erreur_etat& e) {
        QMessageBox::critical(this, QStringLiteral("Tamervila"), QString::fromUtf8(e.what()));
    }
}

// PageUp and PageDown move one page. Home and End go to the first or last page only with Ctrl;
// without it they, like every other key, go on to QDialog, so Escape still closes.
void Apercu::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_PageDown: aller_page(page_ + 1); return;
    case Qt::Key_PageUp: aller_page(page_ - 1); return;
    case Qt::Key_Home:
        if (e->modifiers() & Qt::ControlModifier) return aller_page(0);
        break;
    case Qt::Key_End:
        if (e->modifiers() & Qt::ControlModifier) return aller_page(int(doc_.pages.size()) - 1);
        break;
    default: break;
    }
    QDialog::keyPressEvent(e);
}

// The zooms that fit the page follow the size of the view.
bool Apercu::eventFilter(QObject* objet, QEvent* e) {
    // Only the fitting zooms (scale 0 or -1) follow a viewport resize; fixed scales ignore it. The
    // event is always passed on.
    if (objet == defilement_->viewport() && e->type() == QEvent::Resize &&
        choix_zoom[std::max(0, zoom_->currentIndex())].echelle <= 0)
        mettre_a_jour();
    return QDialog::eventFilter(objet, e);
}

}  // namespace reports
