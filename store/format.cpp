#include "store/format.h"

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <string_view>
#include <limits>
#include <map>
#include <mutex>

#include "store/schema.h"

namespace store {

// The files of store/formats, compiled into the library (formats/embarquer.cmake).
namespace formats {
struct Fichier {
    const char* nom;
    const char* texte;
};
extern const Fichier Fichiers[];
extern const size_t Nombre_fichiers;
}  // namespace formats

namespace {

// "0-03" is of format 0, "1" of format 1.
int64_t Format_du_nom(const std::string& nom) {
    return std::stoll(nom.substr(0, nom.find('-')));
}

std::string Fichier_de(const dao::Database& base) { return base.Name(); }

}  // namespace

const std::vector<Schema_publie>& Schemas_publies() {
    static const std::vector<Schema_publie> schemas = [] {
        std::vector<Schema_publie> s;
        for (size_t i = 0; i < formats::Nombre_fichiers; ++i) {
            const std::string nom = formats::Fichiers[i].nom;
            s.push_back({nom, Format_du_nom(nom), formats::Fichiers[i].texte});
        }
        // Oldest first: by format, then by name.
        std::stable_sort(s.begin(), s.end(), [](const Schema_publie& a, const Schema_publie& b) {
            return a.format != b.format ? a.format < b.format : a.nom < b.nom;
        });
        return s;
    }();
    return schemas;
}

const std::vector<dao::SchemaObject>& Objets_du_schema(const Schema_publie& s) {
    static std::mutex m;
    static std::map<std::string, std::vector<dao::SchemaObject>> faits;
    std::lock_guard<std::mutex> verrou(m);
    auto it = faits.find(s.nom);
    if (it == faits.end()) it = faits.emplace(s.nom, dao::Schema_du_script(s.script)).first;
    return it->second;
}

void Creer_livre_de(const Schema_publie& s, const std::string& chemin) {
    dao::Workspace espace = dao::DBEngine::CreateWorkspace("Version", "ADMIN", "");
    dao::Database b = espace.CreateDatabase(chemin);
    try {
        b.Executer_script(s.script);
        for (const Table_schema& t : Schema()) Ecrire_lignes_initiales(b, t);
        b.Ecrire_version_utilisateur(s.format);
    } catch (...) {
        b.Close();
        throw;
    }
    b.Close();
    espace.Close();
}

int64_t Lire_format(const dao::Database& base) {
    const int64_t format = base.Version_utilisateur();
    if (format > Format_courant)
        throw dao::Erreur(errFormat, "La base '" + Fichier_de(base) +
                                         "' a été écrite par une version plus récente de Tamervila (format " +
                                         std::to_string(format) + ") : cette version (format " +
                                         std::to_string(Format_courant) + ") ne peut pas l'ouvrir.");
    const auto& s = Schemas_publies();
    if (std::none_of(s.begin(), s.end(), [&](const Schema_publie& p) { return p.format == format; }))
        throw dao::Erreur(errFormat, "La base '" + Fichier_de(base) + "' n'est pas une base de Tamervila (format " +
                                         std::to_string(format) + " inconnu).");
    return format;
}

int64_t Prouver_archive(const dao::Database& base) {
    const int64_t format = Lire_format(base);
    const std::vector<dao::SchemaObject> lu = base.SchemaObjects();
    Ecart_de_schema plus_proche;
    plus_proche.nombre = std::numeric_limits<size_t>::max();
    for (const Schema_publie& s : Schemas_publies()) {
        if (s.format != format) continue;
        const Ecart_de_schema e = Comparer_schemas(Objets_du_schema(s), lu);
        if (e.nombre == 0) return format;
        if (e.nombre < plus_proche.nombre) plus_proche = e;
    }
    throw Erreur_de_schema(plus_proche.premier);
}

void Ecrire_format_courant(dao::Database& base) { base.Ecrire_version_utilisateur(Format_courant); }

void Verifier_compteurs(const dao::Database& base) {
    for (const dao::Database::Compteur& c : base.Compteurs()) {
        int64_t graine = 0;
        try {
            graine = Table_du_schema(c.Table).Definition.CounterSeed;
        } catch (const std::out_of_range&) {
        }
        const int64_t cle = c.Plus_grande_cle.is_null() ? 0 : c.Plus_grande_cle.to_long();
        const int64_t depuis = std::max(cle, graine);
        int64_t ecart = 0;
        const bool entier = c.Dernier.type() == dao::Variant::Type::Long;
        if (entier && !__builtin_sub_overflow(c.Dernier.to_long(), depuis, &ecart) && ecart <= Ecart_compteur_maximal)
            continue;
        throw dao::Erreur(dao::errCannotOpen,
                          "Le compteur de la table " + c.Table + " de la base '" + Fichier_de(base) + "' est à " +
                              c.Dernier.to_text() + ", loin de sa plus grande clé (" + std::to_string(cle) +
                              ") : chaque nouvelle ligne de la table serait refusée.");
    }
}

namespace {

// What a value of a field may be (dao::RegleChamp): a key not below 0, a fiscal year or a
// date's year from 0 to 9999, a month from 0 to 12.
dao::RegleChamp Regle(const dao::FieldDef& champ, bool cle) {
    dao::RegleChamp r{champ.Name, champ.Type, champ.Size};
    auto nom_est = [&](std::initializer_list<const char*> noms) {
        return std::any_of(noms.begin(), noms.end(), [&](const char* n) { return Meme_nom(champ.Name, n); });
    };
    if (cle) r.Min = 0;
    if (nom_est({"exercice", "AA"})) r.Min = 0, r.Max = 9999;
    if (nom_est({"MM"})) r.Min = 0, r.Max = 12;
    return r;
}

}  // namespace

std::vector<dao::RegleTable> Regles_contenu(const dao::Database& base) {
    std::vector<dao::RegleTable> regles;
    for (const Table_schema& t : Schema()) {
        const std::optional<dao::TableDef> definition = Definition_lue(base, t.Definition.Name);
        if (!definition) continue;
        const dao::TableDef& lue = *definition;
        // The table's key: its counter, or the field of its key index.
        std::string cle;
        for (const dao::FieldDef& f : lue.Fields)
            if (f.Type == dao::TypeChamp::Counter) cle = f.Name;
        if (cle.empty())
            for (const dao::IndexDef& i : t.Definition.Indexes)
                if ((i.Name == "i_num" || i.Name == "num") && i.Fields.size() == 1) cle = i.Fields[0];
        dao::RegleTable regle{t.Definition.Name, cle, {}};
        for (const dao::FieldDef& schema : t.Definition.Fields) {
            // A field an older release did not have is not there to check.
            const auto lu = std::find_if(lue.Fields.begin(), lue.Fields.end(),
                                         [&](const dao::FieldDef& f) { return Meme_nom(f.Name, schema.Name); });
            if (lu != lue.Fields.end()) regle.Fields.push_back(Regle(schema, schema.Name == cle));
        }
        // A key the book does not have numbers the row by its row id.
        if (!cle.empty() && std::none_of(regle.Fields.begin(), regle.Fields.end(),
                                         [&](const dao::RegleChamp& f) { return f.Name == cle; }))
            regle.Key.clear();
        if (!regle.Fields.empty()) regles.push_back(std::move(regle));
    }
    return regles;
}

void Refuser_valeur(const dao::Database& base, const dao::ValeurRefusee& refusee) {
    throw dao::Erreur(dao::errTypeMismatch, "La table " + refusee.Table + " de la base '" + Fichier_de(base) +
                                                "' tient une valeur que le programme ne peut pas montrer : ligne N° " +
                                                refusee.Row + ", champ " + refusee.Field + ".");
}

}  // namespace store
