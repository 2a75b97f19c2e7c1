#include "store/schema.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <stdexcept>
#include <system_error>

#include "platform/runtime/dossiers.h"
#include "platform/runtime/erreurs.h"
#include "store/base.h"
#include "store/format.h"

namespace store {

namespace {

using dao::FieldDef;
using dao::IndexDef;
using dao::TableDef;
using dao::TypeChamp;
using dao::Variant;

// Text sizes: what the windows let the clerk type, 255 where they set no limit.
constexpr int Texte_libre = 255;

FieldDef Champ(std::string nom, TypeChamp type, Variant defaut = {}, int taille = 0) {
    FieldDef f;
    f.Name = std::move(nom);
    f.Type = type;
    f.Size = type == TypeChamp::Text ? (taille > 0 ? taille : Texte_libre) : 0;
    f.Required = false;
    f.AllowZeroLength = true;
    f.DefaultValue = std::move(defaut);
    return f;
}

FieldDef Compteur(std::string nom) { return Champ(std::move(nom), TypeChamp::Counter); }
FieldDef Texte(std::string nom, int taille = Texte_libre) {
    return Champ(std::move(nom), TypeChamp::Text, {}, taille);
}
FieldDef Long(std::string nom, long long defaut = 0) {
    return Champ(std::move(nom), TypeChamp::Long, Variant(defaut));
}
FieldDef Entier(std::string nom, long long defaut = 0) {
    return Champ(std::move(nom), TypeChamp::Integer, Variant(defaut));
}
FieldDef Reel(std::string nom, double defaut = 0) {
    return Champ(std::move(nom), TypeChamp::Double, Variant(defaut));
}
FieldDef Oui_non(std::string nom, bool defaut = false) {
    return Champ(std::move(nom), TypeChamp::Boolean, Variant(defaut));
}
FieldDef Date(std::string nom) { return Champ(std::move(nom), TypeChamp::Date); }

IndexDef Index(std::string nom, std::vector<std::string> champs, bool unique = false) {
    return IndexDef{std::move(nom), std::move(champs), unique};
}

Table_schema Table(std::string nom, std::vector<FieldDef> champs, std::vector<IndexDef> index = {},
                   int64_t graine_compteur = 0) {
    Table_schema t;
    t.Definition.Name = std::move(nom);
    t.Definition.Fields = std::move(champs);
    t.Definition.Indexes = std::move(index);
    t.Definition.CounterSeed = graine_compteur;
    return t;
}

// Depenses keys start above 21: Remb.Num_Depense 21 marks a cooperative
// repayment, so no expense may ever take that key.
constexpr int64_t Graine_depenses = 21;

constexpr long long Type_sans_nature = Type_depense_sans_nature;

std::vector<Table_schema> Construire() {
    std::vector<Table_schema> s;

    // ---- Beneficiaries and money movements ------------------------------------
    s.push_back(Table("AGENTS",
                      {Compteur("num"), Texte("Nom"), Texte("Prenom"), Date("naiss"), Texte("lieu"),
                       Texte("Adr1"), Texte("adr2"), Texte("localite"), Texte("tel"), Texte("ccp"),
                       Reel("N_CCP"), Texte("clef"), Texte("intit1"), Texte("intit2"), Texte("intit3"),
                       Texte("RIB"), Entier("sexe", 1), Texte("a_nom"), Texte("a_prenom"), Long("Fonction"),
                       Long("num_commune"), Long("num_Daira"), Entier("code_paiement"), Oui_non("suppr"),
                       Date("sortie"), Texte("motif_sortie"), Reel("Credit"), Reel("debit"),
                       Date("Date_der")},
                      // ix_actifs: the active list in its order, which the card moves through
                      // by keys (a neighbour, a place, the count).
                      {Index("i_num", {"num"}, true), Index("ix_n_ccp", {"N_CCP"}),
                       Index("ix_nom_prenom", {"Nom", "Prenom"}), Index("ix_fonction", {"Fonction"}),
                       Index("ix_num_commune", {"num_commune"}), Index("ix_actifs", {"suppr", "Nom", "Prenom"})}));

    s.push_back(Table("Depenses",
                      {Compteur("num"), Date("Date"), Entier("MM"), Entier("AA"), Long("Num_Chapitre", -1),
                       Long("Num_Article", -1), Long("num_agent", -1), Reel("montant"),
                       Entier("Type_Dep", Type_sans_nature), Entier("flag_remb"), Texte("objet"),
                       Entier("exercice"), Long("Page"), Long("num_bord", -1), Reel("total_remb"),
                       Long("num_produit"), Reel("sortie"), Long("num_fourniss"), Entier("mode"),
                       // What the grant of an aid or loan did to its beneficiary's
                       // running totals (Octroi_porte); no default: Null on the rows of
                       // other kinds and on those written before the field existed.
                       Champ("flag_totaux", TypeChamp::Integer)},
                      // A beneficiary's rows of one kind in date order: the card's tabs and sums.
                      // ix_num_article covers the available credit (an article's amounts);
                      // ix_type_article_date the recap at a date (a kind's amounts article by
                      // article up to a day); ix_type_date also gives a kind's expenses of a
                      // period in date order (the fiscal-year correction);
                      // ix_type_chapitre_date a kind's expenses by chapter, date and key
                      // with what the re-imputation shows of them, from the index alone.
                      {Index("i_num", {"num"}, true), Index("ix_num_agent", {"num_agent", "Type_Dep", "Date"}),
                       Index("ix_num_bord", {"num_bord"}), Index("ix_num_article", {"Num_Article", "montant"}),
                       Index("ix_type_article_date", {"Type_Dep", "Num_Article", "Date", "montant"}),
                       Index("ix_type_bord", {"Type_Dep", "num_bord"}), Index("ix_date", {"Date"}),
                       // A kind's rows of a period in date then key order, with what
                       // the statements and lists show and sum of them (the journal's
                       // tabs, the running balances' days, the fiscal-year correction),
                       // from this index alone.
                       Index("ix_type_date", {"Type_Dep", "Date", "num", "exercice", "montant", "Num_Chapitre",
                                              "Num_Article", "num_agent", "total_remb", "objet"}),
                       Index("ix_type_chapitre_date", {"Type_Dep", "Num_Chapitre", "Date", "num", "Num_Article",
                                                       "num_agent", "montant", "Page", "objet"}),
                       Index("ix_num_fourniss", {"num_fourniss"}),
                       // A product's exits up to a day or over a period, summed from the
                       // index alone (the stock report).
                       Index("ix_produit_date", {"num_produit", "Date", "sortie"})},
                      Graine_depenses));
    s.back().Champs_ajoutes = {"flag_totaux"};

    s.push_back(Table("Remb",
                      {Compteur("num"), Date("Date"), Entier("MM"), Entier("AA"), Reel("montant"),
                       Long("num_agent"), Long("Num_Depense"), Long("Num_Article", -1), Texte("Num_cheque", 30),
                       Entier("exercice")},
                      // A beneficiary's repayments, cooperative (21) or not, in date order.
                      // ix_depense_date: the cooperative repayments (21) of a period with
                      // their amounts, from the index alone.
                      {Index("i_num", {"num"}, true), Index("ix_num_agent", {"num_agent", "Num_Depense", "Date"}),
                       Index("ix_article_date", {"Num_Article", "Date", "montant"}),
                       // ix_date: the repayments of a period in date then key order, with
                       // what the statements and lists show and sum of them.
                       Index("ix_num_depense", {"Num_Depense"}),
                       Index("ix_date", {"Date", "num", "exercice", "montant", "Num_Depense", "Num_Article", "num_agent"}),
                       Index("ix_depense_date", {"Num_Depense", "Date", "exercice", "montant"})}));

    s.push_back(Table("Recettes",
                      {Compteur("num"), Date("Date"), Entier("MM"), Entier("AA"), Long("Num_Chapitre"),
                       Long("Num_Article"), Reel("montant"), Entier("exercice"), Long("num_fourniss")},
                      // ix_date: the receipts of a period in date then key order, with what
                      // the journal shows and sums of them.
                      {Index("i_num", {"num"}, true), Index("ix_article_date", {"Num_Article", "Date", "montant"}),
                       Index("ix_date", {"Date", "num", "exercice", "montant", "Num_Chapitre", "Num_Article"}),
                       Index("ix_num_fourniss", {"num_fourniss"})}));

    s.push_back(Table("Transf",
                      {Compteur("num"), Date("Date"), Entier("MM"), Entier("AA"), Reel("montant"),
                       Long("art_source"), Long("art_Dest"), Entier("exercice")},
                      {Index("i_num", {"num"}, true), Index("ix_source_date", {"art_source", "Date", "montant"}),
                       Index("ix_dest_date", {"art_Dest", "Date", "montant"}), Index("ix_date", {"Date"})}));

    // ---- Budget and reference lists --------------------------------------------
    s.push_back(Table("Chapitres", {Compteur("num"), Texte("code"), Texte("libelle"), Texte("a_Libelle")},
                      {Index("i_num", {"num"}, true), Index("ix_code", {"code"})}));

    s.push_back(Table("Articles",
                      {Compteur("num"), Texte("code"), Texte("Rubrique"), Texte("libelle"), Texte("a_Libelle"),
                       Long("Num_Chapitre")},
                      {Index("i_num", {"num"}, true), Index("ix_num_chapitre", {"Num_Chapitre"}),
                       Index("ix_code", {"code"})}));

    s.push_back(Table("Dairate", {Compteur("num"), Texte("denom"), Texte("a_denom"), Entier("ordre")},
                      {Index("i_num", {"num"}, true)}));

    s.push_back(Table("Communes",
                      {Compteur("num"), Long("num_Daira"), Texte("denom"), Texte("a_denom"), Entier("niveau"),
                       Entier("ordre")},
                      {Index("i_num", {"num"}, true), Index("ix_num_daira", {"num_Daira"})}));

    s.push_back(Table("FONCTIONS", {Compteur("num"), Texte("denom"), Texte("a_denom")},
                      {Index("i_num", {"num"}, true)}));

    {
        // The banks offered on the beneficiary card; 0 is payment through the CCP.
        Table_schema t = Table("BANQUES", {Long("num"), Texte("denom")}, {Index("i_num", {"num"}, true)});
        const char* banques[] = {"CCP", "BNA", "CPA", "BEA", "BADR", "BDL", "CNEP"};
        long long n = 0;
        for (const char* b : banques) t.Lignes_initiales.push_back({{"num", Variant(n++)}, {"denom", Variant(b)}});
        s.push_back(std::move(t));
    }

    // ---- Loans before the program, pending files ------------------------------
    {
        Table_schema t = Table("Passif", {Long("Num"), Long("Num_Agent", -1), Date("Date"), Long("N_Article", -1),
                                          Texte("Objet", 35), Reel("Montant"), Reel("Remb"), Reel("Solde")});
        t.Ajoutee_a_l_ouverture = true;
        s.push_back(std::move(t));
    }

    s.push_back(Table("Instces",
                      {Compteur("num"), Long("num_agent"), Date("Date"), Entier("MM"), Entier("AA"), Texte("objet"),
                       Reel("NB_P"), Date("date_tr"), Entier("exercice"), Long("N_Article"), Entier("suite"),
                       Entier("suppr")},
                      {Index("i_num", {"num"}, true), Index("ix_num_agent", {"num_agent"})}));

    // ---- Payment slips and debit imports ---------------------------------------
    s.push_back(Table("Bordereaux",
                      {Long("num"), Long("ordre"), Texte("num_txt"), Date("Date"), Entier("JJ"), Entier("MM"),
                       Entier("AA"), Reel("montant"), Long("Nbre"), Entier("notif")},
                      {Index("i_num", {"num"}), Index("ix_aa_ordre", {"AA", "ordre"})}));

    {
        Table_schema t = Table("Benefs", {Long("Num"), Long("Num_Bord", -1), Long("Num_Dep", -1), Reel("Montant"),
                                          Texte("Nom", 20), Texte("Prenom", 20), Long("CCP"), Texte("Clef", 4)});
        t.Ajoutee_a_l_ouverture = true;
        s.push_back(std::move(t));
    }
    {
        Table_schema t = Table("Prelevmt", {Entier("Num"), Texte("Fichier", 80), Entier("Nombre"), Reel("Total"),
                                            Long("N_CCP"), Date("Date")});
        t.Ajoutee_a_l_ouverture = true;
        s.push_back(std::move(t));
    }

    // ---- Cooperative shop ------------------------------------------------------
    s.push_back(Table("Produits",
                      {Compteur("num"), Texte("code"), Texte("denom"), Texte("a_denom"), Texte("unite"),
                       Texte("a_unite"), Reel("cout"), Reel("PV"), Reel("PV2"), Reel("stock_alerte"),
                       Reel("Stock_actuel"), Entier("flag_hist")},
                      {Index("num", {"num"}, true)}));

    s.push_back(Table("MVM_STOCK",
                      {Compteur("num"), Date("Date"), Entier("MM"), Long("num_produit"), Long("Num_Fourniss"),
                       Reel("entree"), Reel("PU"), Entier("contrepartie"), Entier("flag_fact"), Long("Num_Fact"),
                       Entier("Flag_Hist"), Reel("Sortie")},
                      // ix_produit_date: a product's entries up to a day or over a period,
                      // summed from the index alone (the stock report).
                      {Index("i_num", {"num"}, true),
                       Index("ix_produit_date", {"num_produit", "Date", "contrepartie", "entree"}),
                       Index("ix_num_fourniss", {"Num_Fourniss"}), Index("ix_num_fact", {"Num_Fact"})}));

    s.push_back(Table("Fournisseurs",
                      {Compteur("num"), Texte("code"), Texte("Nom"), Texte("Prenom"), Texte("a_nom"),
                       Texte("a_prenom"), Texte("Adr1"), Texte("adr2"), Texte("tel"), Texte("fax"), Texte("ville"),
                       Texte("a_ville"), Texte("RC"), Texte("Id_Fisc"), Texte("Article"), Texte("Obs"),
                       Oui_non("Arch"), Reel("Credit"), Reel("debit"), Reel("Solde")},
                      {Index("i_num", {"num"}, true)}));

    s.push_back(Table("Factures",
                      {Compteur("num"), Texte("Ref"), Date("Date"), Reel("total_ht"), Reel("TVA"), Reel("timbre"),
                       Entier("flag_f"), Long("Num_Client")},
                      {Index("i_num", {"num"}, true), Index("ix_num_client", {"Num_Client"})}));

    s.push_back(Table("Suppr",
                      {Long("num"), Texte("Nom"), Texte("Prenom"), Texte("operation"), Date("Date"), Reel("montant"),
                       Date("date_supp"), Texte("motif")},
                      {Index("i_num", {"num"})}));

    // ---- Report tables ---------------------------------------------------------
    {
        // D2 is a text: the stock report writes a unit into it.
        std::vector<FieldDef> champs = {Long("num_chap"), Long("num_art"), Entier("numero"), Entier("nature"),
                                        Date("Date"), Texte("D2"), Texte("objet"), Texte("Obs"), Texte("Report"),
                                        Texte("ccp"), Texte("mode"), Reel("montant"), Reel("montant2")};
        for (int i = 1; i <= 24; ++i) champs.push_back(Reel("C" + std::to_string(i)));
        s.push_back(Table("Tampon", std::move(champs)));
    }
    {
        // ch1 to ch19 must be the first nineteen fields, in order: the letters
        // write their lines by field position.
        std::vector<FieldDef> champs;
        Ligne_initiale ligne;
        for (int i = 1; i <= 19; ++i) {
            champs.push_back(Texte("ch" + std::to_string(i)));
            ligne.emplace_back("ch" + std::to_string(i), Variant(""));
        }
        Table_schema t = Table("textes", std::move(champs));
        t.Lignes_initiales.push_back(std::move(ligne));
        s.push_back(std::move(t));
    }

    // ---- One-row tables --------------------------------------------------------
    {
        // C3 and c13 hold the stored form of the codes (a hash), hence 255.
        Table_schema t = Table("MDPS", {Oui_non("C1"), Long("C2"), Texte("C3"), Oui_non("c11"), Long("c12"),
                                        Texte("c13")});
        t.Lignes_initiales.push_back({{"C1", Variant(false)}, {"C2", Variant(0)}, {"C3", Variant("")},
                                      {"c11", Variant(false)}, {"c12", Variant(0)}, {"c13", Variant("")}});
        s.push_back(std::move(t));
    }
    // Empty: start-up adds the current fiscal year.
    s.push_back(Table("Permn", {Entier("exercice")}));

    return s;
}

}  // namespace

bool Meme_nom(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

const std::vector<Table_schema>& Schema() {
    static const std::vector<Table_schema> schema = Construire();
    return schema;
}

std::map<std::string, int64_t> Compteurs_minimaux() {
    std::map<std::string, int64_t> cles;
    for (const Table_schema& t : Schema())
        if (t.Definition.CounterSeed != 0) cles[t.Definition.Name] = t.Definition.CounterSeed;
    return cles;
}

const Table_schema& Table_du_schema(std::string_view nom) {
    for (const Table_schema& t : Schema())
        if (Meme_nom(t.Definition.Name, nom)) return t;
    throw rt::Erreur_hors_limites("table inconnue : " + std::string(nom));
}

std::optional<dao::TableDef> Definition_lue(const dao::Database& base, const std::string& table) {
    try {
        return base.TableDefs(table);
    } catch (const dao::Erreur& e) {
        if (e.Number != dao::errItemNotFound) throw;
        return std::nullopt;
    }
}

namespace {

// Indexes that an earlier release made and the schema no longer has: the first open
// drops them, so that a book of any release holds the schema's indexes and no other.
// An index renamed or given up goes here.
struct Index_abandonne {
    const char* table;
    const char* nom;
};
constexpr Index_abandonne Index_abandonnes[] = {
    {"Depenses", "ix_num_produit"}, {"Remb", "ix_num_article"},   {"Recettes", "ix_num_article"},
    {"Transf", "ix_art_source"},    {"Transf", "ix_art_dest"},    {"MVM_STOCK", "ix_num_produit"},
    {"Passif", "ix_num_agent"},
};

// The key of a table, the index its recordsets seek on ("i_num", "num"): made with
// the table by every release, it is the book's own and no open adds or changes it.
bool Cle_de_table(const IndexDef& i) { return Meme_nom(i.Name, "i_num") || Meme_nom(i.Name, "num"); }

bool Meme_index(const IndexDef& a, const IndexDef& b) {
    return a.Unique == b.Unique && a.Fields.size() == b.Fields.size() &&
           std::equal(a.Fields.begin(), a.Fields.end(), b.Fields.begin(), Meme_nom);
}

const char* Genre(const std::string& type) {
    if (type == "table") return "table";
    if (type == "column") return "champ";
    if (type == "constraint") return "contrainte";
    if (type == "index") return "index";
    if (type == "trigger") return "déclencheur";
    if (type == "view") return "vue";
    return "objet";
}

std::string Nommer(const dao::SchemaObject& o) { return Nommer_objet(o); }
std::string Cle(const dao::SchemaObject& o) { return Cle_objet(o); }

}  // namespace

std::string Nommer_objet(const dao::SchemaObject& o) {
    if (o.Type == "table" || o.Type == "view") return std::string(Genre(o.Type)) + " " + o.Name;
    if (o.Type == "column") return std::string(Genre(o.Type)) + " " + o.Table + "." + o.Name;
    if (o.Type == "constraint") return "contrainte de la table " + o.Table + " (" + o.Name + ")";
    return std::string(Genre(o.Type)) + " " + o.Name + " de la table " + o.Table;
}

std::string Cle_objet(const dao::SchemaObject& o) {
    std::string c = o.Type + "\n" + o.Table + "\n" + o.Name;
    for (char& x : c) x = static_cast<char>(std::tolower(static_cast<unsigned char>(x)));
    return c;
}

const std::vector<dao::SchemaObject>& Schema_attendu(const std::filesystem::path& dossier) {
    static std::optional<std::vector<dao::SchemaObject>> attendu;
    if (attendu) return *attendu;
    // A template made now, given what the first open gives a book.
    rt::Fichier_provisoire modele(dossier);
    Creer_modele(modele.Chemin());
    dao::Workspace espace = dao::DBEngine::CreateWorkspace("Schema", "ADMIN", "");
    dao::Database b = espace.OpenDatabase(modele.Chemin().string());
    std::vector<dao::SchemaObject> objets;
    try {
        Completer_base(espace, b);
        objets = b.SchemaObjects();
    } catch (...) {
        b.Close();
        throw;
    }
    b.Close();
    espace.Close();
    attendu = std::move(objets);
    return *attendu;
}

dao::Erreur Erreur_de_schema(const std::string& difference) {
    return dao::Erreur(dao::errItemNotFound, "La base ne correspond pas au schéma du programme : " + difference + ".");
}

Ecart_de_schema Comparer_schemas(const std::vector<dao::SchemaObject>& attendu, const std::vector<dao::SchemaObject>& lu) {
    Ecart_de_schema e;
    auto noter = [&](const std::string& quoi) {
        if (e.nombre++ == 0) e.premier = quoi;
    };
    std::map<std::string, const dao::SchemaObject*> attendus, lus;
    for (const dao::SchemaObject& o : attendu) attendus.emplace(Cle(o), &o);
    for (const dao::SchemaObject& o : lu) lus.emplace(Cle(o), &o);
    // Missing first, in the expected order; then what the file has in excess or
    // otherwise, in its own order.
    for (const dao::SchemaObject& o : attendu)
        if (!lus.count(Cle(o)))
            noter(Nommer(o) + (o.Type == "table" || o.Type == "view" || o.Type == "constraint" ? " absente" : " absent"));
    for (const dao::SchemaObject& o : lu) {
        const auto a = attendus.find(Cle(o));
        if (a == attendus.end()) noter(Nommer(o) + " en trop");
        else if (a->second->Definition != o.Definition)
            noter(Nommer(o) + (o.Type == "table" || o.Type == "view" ? " définie autrement" : " défini autrement"));
    }
    return e;
}

void Verifier_schema(const dao::Database& base) {
    const std::filesystem::path fichier = base.Name();
    const std::vector<dao::SchemaObject>& attendu =
        Schema_attendu(fichier.has_parent_path() ? fichier.parent_path() : std::filesystem::path("."));
    const Ecart_de_schema e = Comparer_schemas(attendu, base.SchemaObjects());
    if (e.nombre) throw Erreur_de_schema(e.premier);
}

namespace {

// The files whose indexes were brought to the schema's in this process.
std::set<std::string>& Index_faits() {
    static std::set<std::string> faits;
    return faits;
}

}  // namespace

bool Completer_index(dao::Database& base, const dao::Avancement& avancement) {
    if (Index_faits().count(base.Name())) return true;
    return Completer_index_maintenant(base, avancement);
}

bool Completer_index_maintenant(dao::Database& base, const dao::Avancement& avancement) {
    const std::string fichier = base.Name();
    try {
        for (const Table_schema& t : Schema()) {
            const std::optional<dao::TableDef> definition = Definition_lue(base, t.Definition.Name);
            if (!definition) continue;
            const dao::TableDef& lue = *definition;
            for (const IndexDef& attendu : t.Definition.Indexes) {
                if (Cle_de_table(attendu)) continue;
                const auto present = std::find_if(lue.Indexes.begin(), lue.Indexes.end(),
                                                  [&](const IndexDef& x) { return Meme_nom(x.Name, attendu.Name); });
                // An index an earlier release defined otherwise is made again.
                if (present != lue.Indexes.end() && !Meme_index(*present, attendu))
                    base.Indexes_Delete(t.Definition.Name, attendu.Name);
                if (present == lue.Indexes.end() || !Meme_index(*present, attendu)) {
                    if (avancement) avancement("Index de la table " + t.Definition.Name, 0, 0);
                    base.Indexes_Append(t.Definition.Name, attendu);
                }
            }
        }
        for (const Index_abandonne& a : Index_abandonnes) {
            try {
                base.Indexes_Delete(a.table, a.nom);
            } catch (const dao::Erreur& e) {
                if (e.Number != dao::errItemNotFound) throw;
            }
        }
        base.Statistiques_Supprimer();
    } catch (const dao::Erreur&) {
        // A book that cannot take an index now (held by another program, a full
        // disk) still opens and works, only slower; the next open tries again,
        // and the failure itself meets the first write.
        return false;
    }
    Index_faits().insert(fichier);
    return true;
}

bool Octroi_porte(const dao::Variant& flag_totaux, bool suppr, const dao::Variant& sortie, const dao::Variant& date) {
    if (!flag_totaux.is_null()) return flag_totaux.to_long() != 0;
    if (!suppr) return true;
    const std::optional<rt::Date> s = sortie.is_null() ? std::nullopt : sortie.to_date();
    const std::optional<rt::Date> d = date.is_null() ? std::nullopt : date.to_date();
    return s && d && d->days() < s->days();
}

namespace {

// Depenses.flag_totaux of the aids and loans written before the field existed.
void Remplir_flag_totaux(dao::Database& base) {
    // Carried, but those of a beneficiary struck off on the grant's day.
    dao::Recordset rs = base.OpenRecordset(
        "select D.num, D.Date, A.sortie from Depenses as D inner join AGENTS as A on A.num = D.num_agent"
        " where D.Type_Dep in (1, 2) and A.suppr = True");
    std::vector<int64_t> non_portes;
    for (; !rs.Eof(); rs.MoveNext())
        if (!Octroi_porte(dao::Variant(), true, rs("sortie").Value(), rs("Date").Value()))
            non_portes.push_back(rs("num").Long());
    rs.Close();
    for (int64_t num : non_portes)
        base.Execute("update Depenses set flag_totaux = 0 where num = ?", dao::dbFailOnError, {dao::Variant(num)});
    base.Execute("update Depenses set flag_totaux = 1 where Type_Dep in (1, 2) and flag_totaux is null",
                 dao::dbFailOnError);
}

}  // namespace

void Completer_champs(dao::Workspace& espace, dao::Database& base) {
    std::vector<std::pair<std::string, const dao::FieldDef*>> manquants;
    for (const Table_schema& t : Schema()) {
        if (t.Champs_ajoutes.empty()) continue;
        const dao::TableDef lue = base.TableDefs(t.Definition.Name);
        for (const std::string& nom : t.Champs_ajoutes) {
            const bool present = std::any_of(lue.Fields.begin(), lue.Fields.end(),
                                             [&](const FieldDef& c) { return Meme_nom(c.Name, nom); });
            if (present) continue;
            for (const FieldDef& f : t.Definition.Fields)
                if (Meme_nom(f.Name, nom)) manquants.emplace_back(t.Definition.Name, &f);
        }
    }
    if (manquants.empty()) return;
    dao::Transaction tr(espace);
    for (const auto& [table, champ] : manquants) {
        base.Fields_Append(table, *champ);
        if (Meme_nom(table, "Depenses") && Meme_nom(champ->Name, "flag_totaux")) Remplir_flag_totaux(base);
    }
    tr.Valider();
}

void Ecrire_lignes_initiales(dao::Database& base, const Table_schema& t) {
    if (t.Lignes_initiales.empty()) return;
    dao::Recordset rs = base.OpenRecordset(t.Definition.Name);
    for (const Ligne_initiale& ligne : t.Lignes_initiales) {
        rs.AddNew();
        for (const auto& [champ, valeur] : ligne) rs(champ) = valeur;
        rs.Update();
    }
    rs.Close();
}

void Creer_modele(const std::filesystem::path& chemin) {
    std::optional<rt::Fichier_provisoire> provisoire;
    provisoire.emplace(chemin.has_parent_path() ? chemin.parent_path() : std::filesystem::path("."));
    dao::Workspace espace = dao::DBEngine::CreateWorkspace("Modele", "ADMIN", "");
    dao::Database base = espace.OpenDatabase(provisoire->Chemin().string());
    try {
        for (const Table_schema& t : Schema()) {
            if (t.Ajoutee_a_l_ouverture) continue;
            base.TableDefs_Append(t.Definition);
            Ecrire_lignes_initiales(base, t);
        }
        Ecrire_format_courant(base);
    } catch (...) {
        base.Close();
        throw;
    }
    base.Close();
    espace.Close();
    provisoire->Mettre_en_place(chemin);
}

}  // namespace store
