/*
 * Small helpers used across the program: the digits and key of a CCP account, an amount cut to
 * whole cents, a file test by kind, and the month names of the program state. Cle_CCP builds on
 * Couper_compte_CCP, and Remplir_noms_mois writes into etat().
 */
#include "store/outils.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "platform/runtime/chaines.h"
#include "store/etat.h"

namespace store {

std::string Couper_compte_CCP(std::string compte) {
    std::string s = rt::Trim(compte);
    std::size_t i = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    s.resize(i);
    return s;
}

std::string Cle_CCP(std::string compte) {
    const std::string chiffres = Couper_compte_CCP(std::move(compte));
    if (chiffres.empty()) return "";
    long long somme = 0;
    long long poids = 4;
    // Weights climb from 4 at the last digit: "123" sums 3x4 + 2x5 + 1x6 = 28, giving " /28". The
    // key is the sum modulo 100, written with its leading zero (105 gives " /05").
    for (auto it = chiffres.rbegin(); it != chiffres.rend(); ++it, ++poids) somme += (*it - '0') * poids;
    const int cle = static_cast<int>(somme % 100);
    std::string texte = " /";
    texte += static_cast<char>('0' + cle / 10);
    texte += static_cast<char>('0' + cle % 10);
    return texte;
}

double Tronquer_2_decimales(double x) {
    if (!std::isfinite(x)) return x;
    const double centimes = x * 100;
    // The product read back as a decimal number: at most 10 decimals, and no more
    // than a double's 15 significant digits hold, so binary noise (28.999999999999996
    // for 0.29 * 100, -10.000000000002274 for (1500 - 1500.10) * 100) is settled
    // before the whole part is taken, while a real fraction of a centime
    // (99.9999999999 for 0.999999999999) is kept and cut.
    int entiers = 1;
    for (double a = std::fabs(centimes); a >= 10 && entiers < 40; a /= 10) ++entiers;
    // For 28.999999999999996 there are 2 whole digits, so 10 places are printed: "29.0000000000",
    // which has no fraction and becomes 0.29.
    const int decimales = std::max(0, std::min(10, 15 - entiers));
    char tampon[512];
    auto r = std::to_chars(tampon, tampon + sizeof tampon, centimes, std::chars_format::fixed, decimales);
    if (r.ec != std::errc()) return std::floor(centimes) / 100;
    std::string texte(tampon, r.ptr);

    bool negatif = !texte.empty() && texte[0] == '-';
    if (negatif) texte.erase(0, 1);
    std::string entier = texte;
    bool fraction = false;
    if (auto p = texte.find('.'); p != std::string::npos) {
        entier = texte.substr(0, p);
        fraction = texte.find_first_not_of('0', p + 1) != std::string::npos;
    }
    // Whole number of cents, rounded down.
    if (negatif && fraction) {
        int i = static_cast<int>(entier.size()) - 1;
        while (i >= 0 && entier[i] == '9') entier[i--] = '0';
        if (i < 0) entier.insert(entier.begin(), '1');
        else ++entier[i];
    }
    while (entier.size() < 3) entier.insert(entier.begin(), '0');
    std::string resultat = (negatif ? "-" : "") + entier.substr(0, entier.size() - 2) + "." +
                           entier.substr(entier.size() - 2);
    double valeur = 0;
    std::from_chars(resultat.data(), resultat.data() + resultat.size(), valeur);
    return valeur == 0 ? 0.0 : valeur;
}

bool Fichier_existe(const std::filesystem::path& chemin, int attributs) {
    namespace fs = std::filesystem;
    if (chemin.empty()) return false;
    std::error_code ec;
    const fs::file_status etat_fichier = fs::status(chemin, ec);
    if (ec || !fs::exists(etat_fichier)) return false;
    const std::string nom = chemin.filename().string();
    // A name starting with a dot, other than "." and "..", counts as hidden and is found only with
    // Attribut_cache. A directory is found only with Attribut_dossier; any other existing entry is
    // found.
    const bool cache = !nom.empty() && nom[0] == '.' && nom != "." && nom != "..";
    if (cache && !(attributs & Attribut_cache)) return false;
    if (fs::is_directory(etat_fichier)) return (attributs & Attribut_dossier) != 0;
    return true;
}

void Remplir_noms_mois() {
    static const char* const latins[12] = {"Janvier", "Février", "Mars",      "Avril",   "Mai",      "Juin",
                                           "Juillet", "Août",    "Septembre", "Octobre", "Novembre", "Décembre"};
    static const char* const arabes[12] = {"جـانـفي",  "فـبرايـر",  "مــارس",    "أفـريــل",  "مــاي",      "جــوان",
                                           "جـويـلية", "أوت",      "سبـتـمـبر", "أكـتـوبـر", "نـوفـمـبر", "ديـسـمـبر"};
    Etat& e = etat();
    // The names go in from index 1 to match the month number; index 0 is never written.
    for (int m = 1; m <= 12; ++m) {
        e.Noms_mois_latins[m] = latins[m - 1];
        e.Noms_mois_arabes[m] = arabes[m - 1];
    }
}

}  // namespace store
