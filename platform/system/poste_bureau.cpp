/*
 * The desktop Poste: documents and telephone numbers become URLs handed to ouvrir_url. ouvrir_url
 * uses QDesktopServices when a Qt GUI application exists and otherwise starts xdg-open detached.
 * appeler first asks xdg-mime for a default tel handler and refuses the call when none is
 * declared. changer_resolution acts on fenetre_, converting pixel sizes to twips through
 * forms::Screen.
 */
#include "platform/system/poste_bureau.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "platform/forms/form.h"

namespace systeme {

namespace {

// Opens a URL with the desktop's handler. Without a running GUI application the
// opener is started directly, the URL as its one argument.
bool ouvrir_url(const QUrl& url) {
    if (QGuiApplication::instance() != nullptr) return QDesktopServices::openUrl(url);
    return QProcess::startDetached(QStringLiteral("xdg-open"), QStringList{url.toString(QUrl::FullyEncoded)});
}

// Is a handler of "tel:" links declared on this desktop?
bool gestionnaire_tel() {
    QProcess p;
    p.start(QStringLiteral("xdg-mime"), QStringList{QStringLiteral("query"), QStringLiteral("default"),
                                                    QStringLiteral("x-scheme-handler/tel")});
    if (!p.waitForStarted(3000)) return false;
    // A query still running after 5 s is killed and briefly waited for, and counts as no handler.
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(1000);
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 &&
           !QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed().isEmpty();
}

}  // namespace

bool Poste_bureau::ouvrir_document(const std::filesystem::path& fichier) {
    return ouvrir_url(QUrl::fromLocalFile(QString::fromStdString(fichier.string())));
}

bool Poste_bureau::appeler(const std::string& numero) {
    // An empty number is refused before any process is started.
    if (numero.empty() || !gestionnaire_tel()) return false;
    QUrl url;
    url.setScheme(QStringLiteral("tel"));
    url.setPath(QString::fromStdString(numero));
    if (!url.isValid()) return false;
    return ouvrir_url(url);
}

void Poste_bureau::changer_resolution(int64_t largeur, int64_t hauteur) {
    if (fenetre_ == nullptr || largeur <= 0 || hauteur <= 0) return;
    const int tx = forms::Screen.TwipsPerPixelX(), ty = forms::Screen.TwipsPerPixelY();
    const int64_t ecran_l = forms::Screen.Width() / tx, ecran_h = forms::Screen.Height() / ty;
    // A size at least as large as the screen in both directions maximizes the window instead of
    // moving it; 1920x1080 on a 1920x1080 screen is one such case.
    if (largeur >= ecran_l && hauteur >= ecran_h) {
        fenetre_->WindowState(forms::vbMaximized);
        return;
    }
    fenetre_->WindowState(forms::vbNormal);
    // Pixels are converted to twips and the window is centred on the screen. Example: 800x600 at
    // 15 twips per pixel becomes 12000x9000 twips.
    const int l = static_cast<int>(largeur * tx), h = static_cast<int>(hauteur * ty);
    fenetre_->Move((forms::Screen.Width() - l) / 2, (forms::Screen.Height() - h) / 2, l, h);
}

}  // namespace systeme
