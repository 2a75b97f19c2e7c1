#include "store/format.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <string_view>
#include <limits>
#include <map>
#include <mutex>
#include <set>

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

bool Format_connu(int64_t format) {
    const auto& s = Schemas_publies();
    return std::any_of(s.begin(), s.end(), [&](const Schema_publie& p) { return p.format == format; });
}

// A name the engine keeps for its own objects.
bool Nom_du_moteur(const std::string& nom) {
    static constexpr std::string_view prefixe = "sqlite_";
    return nom.size() >= prefixe.size() &&
           std::equal(prefixe.begin(), prefixe.end(), nom.begin(), [](char a, char b) {
               return a == std::tolower(static_cast<unsigned char>(b));
           });
}

// The engine's own tables, with the statement it writes for them.
struct Table_du_moteur {
    const char* nom;
    const char* sql;
};
constexpr Table_du_moteur Tables_du_moteur[] = {
    {"sqlite_sequence", "CREATE TABLE sqlite_sequence(name,seq)"},
    {"sqlite_stat1", "CREATE TABLE sqlite_stat1(tbl,idx,stat)"},
    {"sqlite_stat4", "CREATE TABLE sqlite_stat4(tbl,idx,neq,nlt,ndlt,sample)"},
};

// An index the engine made for a constraint of a table of the file: no statement, named
// sqlite_autoindex_<table>_<n>.
bool Index_du_moteur(const dao::LigneSchema& l, const std::vector<dao::LigneSchema>& lignes) {
    if (l.Type != "index" || l.Sql) return false;
    const std::string debut = "sqlite_autoindex_" + l.Table + "_";
    if (l.Name.size() <= debut.size() || l.Name.compare(0, debut.size(), debut) != 0 || l.Name[debut.size()] == '0')
        return false;
    if (!std::all_of(l.Name.begin() + static_cast<std::ptrdiff_t>(debut.size()), l.Name.end(),
                     [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    return std::any_of(lignes.begin(), lignes.end(), [&](const dao::LigneSchema& t) {
        return t.Type == "table" && t.Name == l.Table && t.Sql && !Nom_du_moteur(t.Name);
    });
}

bool Objet_du_moteur(const dao::LigneSchema& l, const std::vector<dao::LigneSchema>& lignes) {
    for (const Table_du_moteur& t : Tables_du_moteur)
        if (l.Type == "table" && l.Name == t.nom && l.Table == t.nom && l.Sql && *l.Sql == t.sql) return true;
    return Index_du_moteur(l, lignes);
}

// The first row of a file's schema table that the comparison of schemas passes over
// (dao::Database::SchemaObjects) and the engine runs all the same: one named as the
// engine's own objects but not one of them in the engine's form; "" when none.
std::string Ligne_non_prouvee(const std::vector<dao::LigneSchema>& lignes) {
    for (const dao::LigneSchema& l : lignes) {
        if (!Nom_du_moteur(l.Name) || Objet_du_moteur(l, lignes)) continue;
        const bool seul = l.Type == "table" || l.Type == "view";
        return Nommer_objet({l.Type, seul ? l.Name : l.Table, l.Name, ""}) + " en trop";
    }
    return "";
}

// What the books of a format, or of a later one, may hold: each object of the schema of
// each of their releases (by its key, Cle_objet).
struct Objets_admis {
    std::set<std::string> noms;
};
const Objets_admis& Admis_depuis(int64_t format) {
    static std::mutex m;
    static std::map<int64_t, Objets_admis> faits;
    {
        std::lock_guard<std::mutex> verrou(m);
        const auto it = faits.find(format);
        if (it != faits.end()) return it->second;
    }
    Objets_admis a;
    for (const Schema_publie& s : Schemas_publies()) {
        if (s.format < format) continue;
        for (const dao::SchemaObject& o : Objets_du_schema(s)) {
            a.noms.insert(Cle_objet(o));
        }
    }
    std::lock_guard<std::mutex> verrou(m);
    return faits.emplace(format, std::move(a)).first->second;
}

// The tables the books of every release hold before their first open: their names, by
// their keys (Cle_objet).
const std::map<std::string, std::string>& Tables_de_chaque_livre() {
    static const std::map<std::string, std::string> tables = [] {
        std::map<std::string, size_t> vues;
        std::map<std::string, std::string> t;
        const auto& schemas = Schemas_publies();
        for (const Schema_publie& s : schemas)
            for (const dao::SchemaObject& o : Objets_du_schema(s))
                if (o.Type == "table" && ++vues[Cle_objet(o)] == schemas.size()) t.emplace(Cle_objet(o), o.Name);
        for (const Table_schema& ts : Schema())
            if (ts.Ajoutee_a_l_ouverture) t.erase(Cle_objet({"table", ts.Definition.Name, ts.Definition.Name, ""}));
        return t;
    }();
    return tables;
}

// The tables the books of this release hold before their first open, by their keys:
// those of Tables_de_chaque_livre are among them, so that a book holding all of these
// holds those, known without the schema of every earlier release made at each start.
const std::set<std::string>& Tables_de_ce_livre() {
    static const std::set<std::string> tables = [] {
        std::set<std::string> t;
        for (const dao::SchemaObject& o : Objets_du_schema(Schemas_publies().back()))
            if (o.Type == "table") t.insert(Cle_objet(o));
        for (const Table_schema& ts : Schema())
            if (ts.Ajoutee_a_l_ouverture) t.erase(Cle_objet({"table", ts.Definition.Name, ts.Definition.Name, ""}));
        return t;
    }();
    return tables;
}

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
    const std::string ligne = Ligne_non_prouvee(base.Lignes_du_schema());
    if (!ligne.empty()) throw Erreur_de_schema(ligne);
    const std::vector<dao::SchemaObject> lu = base.SchemaObjects();
    Ecart_de_schema plus_proche;
    plus_proche.nombre = std::numeric_limits<size_t>::max();
    for (const Schema_publie& s : Schemas_publies()) {
        if (s.format != format) continue;
        const Ecart_de_schema e = Comparer_schemas(Objets_du_schema(s), lu);
        if (e.nombre == 0) {
            if (!base.Marque_du_programme())
                throw dao::Erreur(errFormat, "La base '" + Fichier_de(base) +
                                                 "' n'est pas une base de Tamervila (son en-tête ne porte pas la "
                                                 "marque du programme).");
            return format;
        }
        if (e.nombre < plus_proche.nombre) plus_proche = e;
    }
    throw Erreur_de_schema(plus_proche.premier);
}

namespace {

[[noreturn]] void Refuser_fichier(const std::string& fichier, const std::string& pourquoi) {
    throw dao::Erreur(errFormat,
                      "Le fichier '" + fichier + "' n'est pas une base de Tamervila (" + pourquoi +
                          ") : il est laissé tel quel. Pour retrouver le livre, mettez ce fichier hors du dossier "
                          "du programme, puis démarrez le programme : il propose de remettre la dernière copie de "
                          "sauvegarde, sinon de créer une base vide, où vous restaurez une archive (menu « Importer "
                          "la base de données ») ; les copies et les archives du dossier ARCHIVES restent où elles "
                          "sont.");
}

}  // namespace

void Prouver_fichier_illisible(const std::string& chemin) {
    switch (dao::DBEngine::Nature_fichier(chemin)) {
    case dao::DBEngine::Nature::Pas_une_base: Refuser_fichier(chemin, "ce n'est pas une base de données");
    case dao::DBEngine::Nature::Base_d_un_autre_programme:
        Refuser_fichier(chemin, "son en-tête porte la marque d'un autre programme");
    case dao::DBEngine::Nature::Base:
    case dao::DBEngine::Nature::Inconnue: return;
    }
}

void Prouver_livre(const dao::Database& base) {
    auto refuser = [&](const std::string& pourquoi) { Refuser_fichier(Fichier_de(base), pourquoi); };
    const std::vector<dao::LigneSchema> lignes = base.Lignes_du_schema();
    if (lignes.empty()) refuser("il ne contient aucune table");
    if (!base.Marque_du_programme()) refuser("son en-tête ne porte pas la marque du programme");
    const int64_t format = base.Version_utilisateur();
    // A newer release's book is refused by name.
    if (format > Format_courant) Lire_format(base);
    if (!Format_connu(format)) refuser("format " + std::to_string(format) + " inconnu");
    if (const std::string ligne = Ligne_non_prouvee(lignes); !ligne.empty()) refuser(ligne);
    const Objets_admis& admis = Admis_depuis(format);
    std::set<std::string> tables;
    for (const dao::SchemaObject& o : base.SchemaObjects()) {
        const std::string cle = Cle_objet(o);
        if (o.Type == "table") tables.insert(cle);
        // By its name: a book whose pages were damaged may keep an object's statement
        // damaged too, and its repair keeps it.
        if (!admis.noms.count(cle)) refuser(Nommer_objet(o) + " en trop");
    }
    const std::set<std::string>& de_ce_livre = Tables_de_ce_livre();
    if (std::includes(tables.begin(), tables.end(), de_ce_livre.begin(), de_ce_livre.end())) return;
    for (const auto& [cle, nom] : Tables_de_chaque_livre())
        if (!tables.count(cle)) refuser("table " + nom + " absente");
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
    // A CCP account: a whole number as long as the card and the imports take it, up to
    // what a 64-bit field holds.
    if (nom_est({"N_CCP"})) r.Borne = 9.3e18;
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
