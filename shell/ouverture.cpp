#include "shell/ouverture.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/dao/dao.h"
#include "platform/forms/catalogue.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/progression.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/ecriture.h"
#include "platform/runtime/dossiers.h"
#include "platform/runtime/erreurs.h"
#include "shell/commun.h"
#include "store/confiance.h"
#include "store/etat.h"
#include "store/format.h"
#include "store/suivi.h"

namespace shell {

namespace fs = std::filesystem;

namespace {

// A file that another program holds: busy, not damaged.
bool Occupee(long numero) { return numero == dao::errLocked || numero == dao::errInUse; }

// A file the repair has nothing to mend in: busy, or a book of another format (a newer
// release's, which this one must not rewrite).
bool Sans_reparation(long numero) { return Occupee(numero) || numero == store::errFormat; }

bool En_arabe() { return store::etat().Langue == 1; }

// The format in the header of the file at `chemin`, as the engine keeps it (its bytes 60 to
// 63), when the file begins as a database does; nothing otherwise. Read apart from the
// engine: no connection holds the book when its open failed.
std::optional<int64_t> Format_de_l_entete(const fs::path& chemin) {
    std::ifstream f(chemin, std::ios::binary);
    unsigned char h[64] = {};
    if (!f.read(reinterpret_cast<char*>(h), sizeof h)) return std::nullopt;
    if (std::string(reinterpret_cast<const char*>(h), 16) != std::string("SQLite format 3\0", 16)) return std::nullopt;
    return int64_t(uint32_t(h[60]) << 24 | uint32_t(h[61]) << 16 | uint32_t(h[62]) << 8 | uint32_t(h[63]));
}

// A newer release's book: nothing of this release may take its place.
bool Livre_plus_recent(const fs::path& chemin) {
    const std::optional<int64_t> format = Format_de_l_entete(chemin);
    return format && *format > store::Format_courant;
}

// The error as the clerk reads it: "Erreur N° <n>" and its description, in an Arabic
// session told first in Arabic, with what to do, the error's own words after it.
std::string Texte_echec(const store::Echec_ouverture& e) {
    if (!En_arabe()) return rt::Texte_erreur({e.Number, e.Description});
    // The file's path and the error's own words read left to right within the Arabic text.
    const std::string chemin = rt::De_gauche_a_droite(store::etat().Chemin_base);
    std::string arabe;
    if (e.Number == store::errFormat && Livre_plus_recent(chemin))
        arabe = "كُتبت القاعدة '" + chemin + "' بإصدار أحدث من تامرفيلا : لا يمكن لهذا الإصدار فتحها.";
    else if (e.Number == store::errFormat)
        arabe = "الملف '" + chemin + "' ليس قاعدة لتامرفيلا : تُرك كما هو. لاسترجاع الدفتر، ضع هذا الملف خارج مجلد "
                "البرنامج ثم شغّل البرنامج : يقترح إعادة آخر نسخة احتياطية، وإلا إنشاء قاعدة فارغة تسترجع فيها أرشيفا "
                "(قائمة « استرجاع قاعدة الـمـعـطيات »)؛ تبقى النسخ والأرشيفات في مجلد ARCHIVES في مكانها.";
    else if (e.Number == dao::errCannotOpen)
        arabe = "قاعدة الـمـعـطـيات '" + chemin + "' تالفة.";
    else if (Occupee(e.Number))
        arabe = "برنامج آخر يستعمل قاعدة الـمـعـطـيات '" + chemin + "' : أغلقه ثم أعد تشغيل تامرفيلا.";
    else
        arabe = "تعذر فتح قاعدة الـمـعـطـيات '" + chemin + "'.";
    return rt::Texte_erreur({e.Number, arabe + "\n" + rt::De_gauche_a_droite("(" + e.Description + ")")});
}

// The messages of the failure's table checks: three, for a file that could not be opened.
void Dire_controles(const store::Echec_ouverture& e, const std::string& texte) {
    if (e.Endroit == store::Echec_ouverture::Ou::Fichier && !Occupee(e.Number))
        for (int controle = 0; controle < 3; ++controle) forms::MsgBox(texte, forms::vbExclamation, Titre_programme);
}

// The end of the failure once its table checks were told: a file with nothing to repair
// told once, what to do with it said; any other told with the repair, which runs.
[[noreturn]] void Finir_apres_echec(const store::Echec_ouverture& e, const std::string& texte,
                                    const std::function<void()>& reparer) {
    if (Sans_reparation(e.Number)) {
        forms::MsgBox(texte, forms::vbExclamation, Titre_programme);
        forms::End(store::Code_fin_erreur);
    }
    // The error's own words end their line: the program's text stands on the next.
    forms::MsgBox(texte + "\nChargeent du module de réparation", forms::vbExclamation, Titre_programme);
    if (reparer) reparer();
    forms::End(store::Code_fin_erreur);
}

// The offer of the last copy of the quit, made on `date` and found sound, in the book's place.
std::string Offre_de_la_copie(const std::string& date) {
    return En_arabe() ? "آخر نسخة احتياطية للقاعدة، المؤرخة في " + date + "، سليمة.\nهل تريد وضعها مكان القاعدة ؟ "
                        "العمل المنجز بعد " + date + " ليس فيها."
                      : "La dernière copie de sauvegarde de la base, faite le " + date + ", est saine.\n"
                        "La remettre à la place de la base ? Le travail fait depuis le " + date + " n'y est pas.";
}

// A file's path relative to the program folder, read left to right within an Arabic text.
std::string Nom_de_fichier(const fs::path& fichier) {
    const std::string nom = fichier.lexically_relative(store::etat().Dossier_programme).string();
    return En_arabe() ? rt::De_gauche_a_droite(nom) : nom;
}

// Why the last copy of the quit, there, is not offered: a journal beside it that holds what
// the file alone is not; "" for any other reason (none, or it failed its check).
std::string Copie_non_offerte(const Derniere_copie& copie) {
    if (copie.Journal().empty()) return {};
    const std::string nom = Nom_de_fichier(copie.Chemin_copie()), journal = Nom_de_fichier(copie.Journal());
    return En_arabe() ? "لم تُقترح آخر نسخة احتياطية (" + nom + "، المؤرخة في " + copie.Faite_le() +
                            ") : بجانبها ملف يومية (" + journal +
                            ")، أي أن برنامجا آخر كتب فيها ولم يُتمّ، فالملف وحده ليس ما حُفظ. بقيت كما هي؛ وتُسترجع "
                            "النسخ المحفوظة في مجلد ARCHIVES كأي أرشيف (قائمة « اسـتـرجـاع الـقاعـدة »)."
                      : "La dernière copie de sauvegarde (" + nom + ", faite le " + copie.Faite_le() +
                            ") n'est pas proposée : un journal de transaction se trouve à côté d'elle (" + journal +
                            ") ; un autre programme y a écrit sans finir, et le fichier seul n'est pas ce qui a été "
                            "enregistré. Elle reste telle quelle ; les copies gardées du dossier ARCHIVES s'importent "
                            "comme toute archive (menu « Importer la base de données »).";
}

// A disk that failed or was full while the last copy was made ready: told as what it is,
// the copy left as it is, and the program ends; the next start offers it again.
void Finir_sur_panne_de_la_copie(const Derniere_copie& copie, const std::string& avant) {
    if (!copie.Panne()) return;
    const std::string nom = Nom_de_fichier(copie.Chemin_copie());
    const bool plein = copie.Panne()->Numero == dao::errDiskFull || copie.Panne()->Numero == Erreur_disque_plein;
    forms::MsgBox(
        (avant.empty() ? std::string() : avant + "\n\n") + Texte_erreur_de_fichier(*copie.Panne(), En_arabe()) + "\n" +
            (En_arabe() ? "تعذر فحص آخر نسخة احتياطية (" + nom + "، المؤرخة في " + copie.Faite_le() + ") : " +
                              (plein ? "القرص ممتلئ" : "القرص لا يستجيب") +
                              ". بقيت كما هي، ولم يتغير شيء.\n" +
                              (plein ? "حرر مكانا على القرص" : "تحقق من القرص") +
                              " ثم شغّل تامرفيلا من جديد : سيقترح وضعها مكان القاعدة."
                        : "La dernière copie de sauvegarde (" + nom + ", faite le " + copie.Faite_le() +
                              ") n'a pas pu être vérifiée : " + (plein ? "le disque est plein" : "le disque est en panne") +
                              ". Elle reste telle quelle, et rien n'a été changé.\n" +
                              (plein ? "Libérez de la place sur le disque" : "Vérifiez le disque") +
                              ", puis démarrez de nouveau Tamervila : il proposera de la remettre à la place de la base."),
        forms::vbExclamation, Titre_programme);
    forms::End(store::Code_fin_erreur);
}

// A disk too full for the open of the book (the copy on which a journal left beside it is
// played back and proved, an upgrade's writes): the book is not damaged, and nothing is
// offered in its place. Told as a full disk, the book and its journal left as they are,
// and the program ends; the next start, once room is freed, opens it.
void Finir_sur_disque_plein(const store::Echec_ouverture& e) {
    if (e.Number != dao::errDiskFull && e.Number != Erreur_disque_plein) return;
    const std::string nom = Nom_de_fichier(store::etat().Chemin_base);
    forms::MsgBox(Texte_erreur_de_fichier({e.Number, e.Description}, En_arabe()) + "\n" +
                      (En_arabe() ? "تعذر فتح قاعدة الـمـعـطـيات (" + nom +
                                        ") : القرص ممتلئ. بقيت كما هي، ولم يتغير شيء.\nحرر مكانا على القرص ثم شغّل "
                                        "تامرفيلا من جديد."
                                  : "La base de données (" + nom +
                                        ") n'a pas pu être ouverte : le disque est plein. Elle reste telle quelle, et "
                                        "rien n'a été changé.\nLibérez de la place sur le disque, puis démarrez de "
                                        "nouveau Tamervila."),
                  forms::vbExclamation, Titre_programme);
    forms::End(store::Code_fin_erreur);
}

// What the put-back set aside: the journal files it found beside the book's name where
// there was no book, none of the copy's.
std::string Ecartes_dits(const Derniere_copie& copie) {
    if (copie.Ecartes().empty()) return {};
    const std::string noms = Noms_ecartes(copie.Ecartes(), En_arabe());
    return En_arabe() ? "\nوُضعت جانبا ملفات يومية تُركت بجانب اسم القاعدة وليست للنسخة : " + noms + "."
                      : "\nLes journaux laissés à côté du nom de la base, qui ne sont pas ceux de la copie, ont été mis "
                        "de côté : " + noms + ".";
}

// The way back from a book that failed its open or its check: the last copy of the quit,
// when it passes the whole check, offered in its place after the failure's `texte`. True
// once it is in place.
bool Remettre_la_derniere_copie(const store::Echec_ouverture& e, const std::string& texte) {
    store::Etat& s = store::etat();
    if (Occupee(e.Number) || Livre_plus_recent(s.Chemin_base)) return false;
    std::optional<Derniere_copie> copie;
    {
        forms::Progression p(En_arabe() ? "فحص آخر نسخة احتياطية" : "Vérification de la dernière copie");
        store::Suivi suivi(p);
        copie.emplace(s.Dossier_programme, s.Chemin_base, suivi.Avancement());
    }
    Finir_sur_panne_de_la_copie(*copie, texte);
    if (const std::string pourquoi = Copie_non_offerte(*copie); !pourquoi.empty())
        forms::MsgBox(pourquoi, forms::vbExclamation, Titre_programme);
    if (!copie->Saine()) return false;
    const std::string date = copie->Faite_le();
    const std::string nom = copie->Nom_garde().filename().string();
    const std::string nom_isole = rt::De_gauche_a_droite(nom);
    const std::string question = texte + "\n\n" + Offre_de_la_copie(date) + "\n" +
        (En_arabe() ? "سيُحفظ ملف القاعدة الحالي بجانبها باسم " + nom_isole + "."
                   : "Le fichier actuel de la base sera gardé à côté sous le nom " + nom + ".");
    if (!forms::Question_oui_non(question, forms::Par_defaut::Non, Titre_programme)) return false;
    fs::path gardee;
    try {
        gardee = copie->Mettre_en_place();
    } catch (...) {
        // The put-back is one step: the book is still in its place, the copy in ARCHIVES.
        const rt::Erreur_decrite d = rt::Erreur_courante();
        const std::string livre = fs::path(s.Chemin_base).filename().string();
        const std::string derniere = fs::path(copie->Chemin_copie()).lexically_relative(s.Dossier_programme).string();
        forms::MsgBox(Texte_erreur_de_fichier(d, En_arabe()) +
                          (En_arabe() ? "\nلم توضع النسخة مكان القاعدة : بقي ملف القاعدة في مكانه كما كان، باسم " +
                                            rt::De_gauche_a_droite(livre) + "، وبقيت آخر نسخة احتياطية في " + rt::De_gauche_a_droite(derniere) + "."
                                      : "\nLa copie n'a pas été remise en place : le fichier de la base est resté à sa "
                                        "place, tel qu'il était, sous le nom " + livre +
                                            ", et la dernière copie de sauvegarde est restée dans " + derniere + "."),
                      forms::vbExclamation, Titre_programme);
        return false;
    }
    forms::MsgBox((En_arabe() ? "وُضعت نسخة " + date + " مكان القاعدة.\nحُفظ الملف المستبدل باسم " +
                                   rt::De_gauche_a_droite(gardee.filename().string()) + "."
                             : "La copie du " + date + " a été remise à la place de la base.\nLe fichier remplacé est gardé "
                               "sous le nom " + gardee.filename().string() + ".") + Ecartes_dits(*copie),
                  forms::vbInformation, Titre_programme);
    return true;
}

// What the program folder keeps of earlier books: the last copy of the quit, the archives
// and the copies kept in ARCHIVES (*.ZEM), the books set aside beside the book
// (ZEM_BASE_*.MDB); the last copy first, then the newest first.
std::vector<fs::path> Fichiers_gardes(const fs::path& dossier) {
    std::vector<fs::path> gardes;
    auto lister = [&](const fs::path& ou, auto&& retenu) {
        std::vector<fs::path> trouves;
        std::error_code ec;
        for (fs::directory_iterator it(ou, ec), fin; !ec && it != fin; it.increment(ec)) {
            std::error_code ec2;
            if (it->is_regular_file(ec2) && retenu(rt::UCase(it->path().filename().string()))) trouves.push_back(it->path());
        }
        std::sort(trouves.begin(), trouves.end(), [](const fs::path& a, const fs::path& b) { return b < a; });
        gardes.insert(gardes.end(), trouves.begin(), trouves.end());
    };
    const fs::path archives = rt::Fichier_du_dossier(dossier, "ARCHIVES");
    lister(archives, [](const std::string& nom) { return nom == "ZEM_BASE.MDB"; });
    lister(archives, [](const std::string& nom) { return nom.ends_with(".ZEM"); });
    lister(dossier, [](const std::string& nom) { return nom.starts_with("ZEM_BASE_") && nom.ends_with(".MDB"); });
    return gardes;
}

// The whole check of the book the start has opened, unless it is the one the last quit
// left: a refusal closes the book and is a failure of its open.
Cumuls_verifies Verifier_livre_ouvert() {
    store::Etat& s = store::etat();
    if (store::confiance().Tient(s.Base_donnees, store::Confiance::Entier)) return Cumuls_verifies::Non_compares;
    try {
        forms::Progression p(En_arabe() ? "فحص قاعدة الـمـعـطـيات" : "Vérification de la base");
        store::Suivi suivi(p);
        return Verifier_livre(s.Base_donnees, s.Chemin_base, "la base", suivi.Avancement());
    } catch (const dao::Erreur& e) {
        store::Fermer_base();
        throw store::Echec_ouverture({e.Number, e.Description}, store::Echec_ouverture::Ou::Livre);
    }
}

}  // namespace

void Afficher_reparation() { forms::Afficher_fenetre("Mecano"); }

bool Creer_le_livre_absent() {
    store::Etat& s = store::etat();
    const fs::path dossier = s.Dossier_programme;
    const std::vector<fs::path> gardes = Fichiers_gardes(dossier);
    if (gardes.empty()) return true;
    const fs::path base = dossier / "ZEM_BASE.MDB";
    const std::string absente = En_arabe() ? "لا يحتوي مجلد البرنامج على قاعدة الـمـعـطـيات (" + Nom_de_fichier(base) + ")."
                                           : "Le dossier du programme ne contient pas de base de données (ZEM_BASE.MDB).";
    std::optional<Derniere_copie> copie;
    {
        forms::Progression p(En_arabe() ? "فحص آخر نسخة احتياطية" : "Vérification de la dernière copie");
        store::Suivi suivi(p);
        copie.emplace(dossier, base, suivi.Avancement());
    }
    Finir_sur_panne_de_la_copie(*copie, absente);
    if (copie->Saine() && forms::Question_oui_non(absente + "\n\n" + Offre_de_la_copie(copie->Faite_le()),
                                                  forms::Par_defaut::Non, Titre_programme)) {
        const std::string date = copie->Faite_le();
        try {
            copie->Mettre_en_place();
        } catch (...) {
            const rt::Erreur_decrite d = rt::Erreur_courante();
            forms::MsgBox(Texte_erreur_de_fichier(d, En_arabe()) +
                              (En_arabe() ? "\nلم توضع النسخة مكان القاعدة، ولم تُنشأ أي قاعدة."
                                          : "\nLa copie n'a pas été remise en place, et aucune base n'a été créée."),
                          forms::vbExclamation, Titre_programme);
            forms::End(store::Code_fin_erreur);
        }
        forms::MsgBox((En_arabe() ? "وُضعت نسخة " + date + " مكان القاعدة."
                                  : "La copie du " + date + " a été remise à la place de la base.") +
                          Ecartes_dits(*copie),
                      forms::vbInformation, Titre_programme);
        return false;
    }
    // Never an empty book without asking: the clerk may want one of these back instead.
    constexpr size_t Lignes_max = 6;
    std::string liste;
    for (size_t i = 0; i < gardes.size() && i < Lignes_max; ++i) {
        const std::string date = Ecrit_le(gardes[i]);
        liste += "\n  " + std::string(En_arabe() ? rt::Marque_droite_gauche : "") + Nom_de_fichier(gardes[i]) +
                 (date.empty() ? std::string() : " (" + date + ")");
    }
    if (gardes.size() > Lignes_max) liste += "\n  …";
    const std::string pourquoi = Copie_non_offerte(*copie);
    const std::string question =
        absente + "\n" + (pourquoi.empty() ? std::string() : pourquoi + "\n") +
        (En_arabe() ? "يحتفظ المجلد بـ :" + liste +
                          "\n\nهل تريد إنشاء قاعدة فارغة انطلاقا من النموذج ZEM_00.MDB ؟ تبقى هذه الملفات في مكانها، ويمكن "
                          "بعد ذلك استرجاع أرشيف في القاعدة الفارغة (مـلـفـات، اسـتـرجـاع الـقاعـدة).\nلا : يتوقف "
                          "تامرفيلا دون إنشاء أي شيء."
                    : "Il garde :" + liste +
                          "\n\nCréer une base vide à partir du modèle ZEM_00.MDB ? Ces fichiers restent où ils sont, et "
                          "une archive se restaure ensuite dans la base vide (Fichier, Importer la base de données).\n"
                          "Non : Tamervila s'arrête sans rien créer.");
    if (!forms::Question_oui_non(question, forms::Par_defaut::Non, Titre_programme)) forms::End(store::Code_fin_erreur);
    return true;
}

void Ouvrir_base_ou_finir(const std::function<void()>& reparer) {
    try {
        store::Ouvrir_base();
    } catch (const store::Echec_ouverture& e) {
        Finir_sur_echec_ouverture(e, reparer);
    }
}

Cumuls_verifies Ouvrir_livre_au_depart(const std::function<void()>& reparer) {
    for (bool copie_offerte = false;; copie_offerte = true) {
        std::optional<store::Echec_ouverture> echec;
        try {
            store::Ouvrir_base();
            return Verifier_livre_ouvert();
        } catch (const store::Echec_ouverture& e) {
            echec.emplace(e);
        }
        Finir_sur_disque_plein(*echec);
        const std::string texte = Texte_echec(*echec);
        Dire_controles(*echec, texte);
        // A copy put in place is opened and checked as the book was; it is offered once.
        if (!copie_offerte && Remettre_la_derniere_copie(*echec, texte)) {
            Livre_remplace(Rupture::Remise);
            continue;
        }
        Finir_apres_echec(*echec, texte, reparer);
    }
}

void Finir_sur_echec_ouverture(const store::Echec_ouverture& e, const std::function<void()>& reparer) {
    const std::string texte = Texte_echec(e);
    Dire_controles(e, texte);
    Finir_apres_echec(e, texte, reparer);
}

}  // namespace shell
