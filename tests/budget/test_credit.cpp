// The available credit of an article: each term, its signs, Null sums, the
// result flag, and the many-articles form giving the same values.
#include <random>

#include "store/credit.h"
#include "store/etat.h"
#include "tests/budget/fixture.h"

namespace test_budget {
namespace {

using store::Credit_disponible;
using store::Credits_disponibles;

// Fixture giving one chapter "10" with two articles, A and B, whose ids are stored in the public
// fields so that the case lambdas below can reach them through the fixture reference.
class Disponible : public Base_budget {
public:
    int64_t chap = 0, a = 0, b = 0;
protected:
    void SetUp() override {

        // The base fixture's SetUp has to run before Chapitre and Article, which are the base
        // fixture's helpers.
        Base_budget::SetUp();
        chap = Chapitre("10");
        a = Article(chap, "A");
        b = Article(chap, "B");
    }

public:
    // Credit_disponible for one article: the value left and the result.
    std::pair<double, bool> Credit(int64_t article) {
        // Credit_disponible takes no argument. It reads the article from the shared
        // Article_courant and leaves its result in Credit_article, so the article must be set
        // before the call and the value read after it.
        store::etat().Article_courant = article;
        const bool r = Credit_disponible();
        // The call must leave the current article as it found it.
        EXPECT_EQ(store::etat().Article_courant, article);
        return {store::etat().Credit_article, r};
    }
};

// -1 is what a cancelled picker leaves in Article_courant, and the article of
// every repayment imported from a debit file: it is no article and has no credit.
TEST_F(Disponible, NoArticleBelowOneEvenWhenImportedRepaymentsCarryIt) {
    // Four repayments are booked on ids below one. The only credit anywhere is the receipt of 100
    // on A.
    Remboursement(-1, 500);
    Remboursement(-1, 250);
    Remboursement(0, 10);
    Recette(a, 100);
    for (int64_t n : {int64_t{-1}, int64_t{0}}) {
        const auto [credit, positif] = Credit(n);
        EXPECT_EQ(credit, 0) << n;
        EXPECT_FALSE(positif) << n;
    }
    // The many-articles form still answers with one key for each requested id, and the ids below
    // one get 0.
    const auto credits = Credits_disponibles({-1, 0, a});
    EXPECT_EQ(credits.at(-1), 0);
    EXPECT_EQ(credits.at(0), 0);
    EXPECT_DOUBLE_EQ(credits.at(a), 100);
}

TEST_F(Disponible, EachTermWithItsSign) {
    // One scenario per case. The flag is true only when the credit is above zero, so 0 and -250
    // give false and 0.01 gives true.
    struct Cas {
        const char* nom;
        std::function<void(Disponible&)> mouvements;
        double attendu;
        bool positif;
    };
    const std::vector<Cas> cas = {
        {"no movement: five Null sums", [](Disponible&) {}, 0, false},
        {"receipts only", [](Disponible& t) { t.Recette(t.a, 1000); }, 1000, true},
        {"receipts spent exactly", [](Disponible& t) { t.Recette(t.a, 1000); t.Depense(t.a, 1000); }, 0, false},
        {"aid charged", [](Disponible& t) { t.Recette(t.a, 1000); t.Depense(t.a, 400, 1); }, 600, true},
        {"repayment gives back",
         [](Disponible& t) { t.Recette(t.a, 1000); t.Depense(t.a, 400, 1); t.Remboursement(t.a, 100); }, 700, true},
        {"every kind of expense counts, on a slip or not",
         [](Disponible& t) {
             // Five expenses of 100, each of a different kind, are all subtracted: 1000 - 500 =
             // 500.
             t.Recette(t.a, 1000);
             t.Depense(t.a, 100, 1);
             t.Depense(t.a, 100, 2, 7);
             t.Depense(t.a, 100, 3);
             t.Depense(t.a, 100, 21);
             t.Depense(t.a, 100, 99);
         },
         500, true},
        {"transfer out", [](Disponible& t) { t.Recette(t.a, 1000); t.Transfert(t.a, t.b, 300); }, 700, true},
        {"transfer in", [](Disponible& t) { t.Transfert(t.b, t.a, 300); }, 300, true},
        {"no date or fiscal-year bound",
         [](Disponible& t) { t.Recette(t.a, 200, "01/01/2019", 2019); t.Recette(t.a, 300, "31/12/2099", 2099); }, 500,
         true},
        {"receipt deleted after spending: negative", [](Disponible& t) { t.Depense(t.a, 250); }, -250, false},
        {"other articles' rows do not count", [](Disponible& t) { t.Recette(t.b, 999); t.Depense(t.b, 1); }, 0, false},
        {"double noise is no credit: 0.1 + 0.2 - 0.3",
         [](Disponible& t) { t.Recette(t.a, 0.1); t.Recette(t.a, 0.2); t.Depense(t.a, 0.3); }, 0, false},
        // An old unrounded amount counts as its cell shows it, as in the lists.
        {"a receipt of 0.025 counts the 0.03 its cell shows", [](Disponible& t) { t.Recette(t.a, 0.025); }, 0.03,
         true},
        {"half a centime is a centime", [](Disponible& t) { t.Recette(t.a, 0.005); }, 0.01, true},
        {"1.005 spent from 1.01: nothing left",
         [](Disponible& t) { t.Recette(t.a, 1.01); t.Depense(t.a, 1.005); }, 0, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Only the movement tables are emptied, so each case starts from no movement while the
        // chapter and its articles stay in place.
        store::etat().Base_donnees.Execute("DELETE * FROM Recettes");
        store::etat().Base_donnees.Execute("DELETE * FROM Depenses");
        store::etat().Base_donnees.Execute("DELETE * FROM Remb");
        store::etat().Base_donnees.Execute("DELETE * FROM Transf");
        c.mouvements(*this);
        const auto [credit, positif] = Credit(a);
        // Both forms are held to the same expected value, and the one-article form also has its
        // flag checked.
        EXPECT_DOUBLE_EQ(credit, c.attendu);
        EXPECT_EQ(positif, c.positif);
        EXPECT_DOUBLE_EQ(Credits_disponibles({a}).at(a), c.attendu);
    }
}

TEST_F(Disponible, TransferMovesCreditBothWays) {
    Recette(a, 1000);
    // A gives 300 out of its 1000, leaving 700, and B, which had no receipt, gains 300.
    Transfert(a, b, 300);
    EXPECT_DOUBLE_EQ(Credit(a).first, 700);
    // The last call leaves its own article's value.
    EXPECT_DOUBLE_EQ(Credit(b).first, 300);
    // Credit_article still holds the value from the last call, which was on B.
    EXPECT_DOUBLE_EQ(store::etat().Credit_article, 300);
}

TEST_F(Disponible, UnknownArticleGivesZeroWithoutMessage) {
    Recette(a, 10);
    // An id that is no article gives the pair {0, false}.
    EXPECT_EQ(Credit(-1), (std::pair<double, bool>{0, false}));
    // The harness recorded no message box, so no message was shown.
    EXPECT_TRUE(h.boxes().empty());
}

TEST_F(Disponible, ManyArticlesAtOnceMatchOneByOne) {
    // Random movements over many articles (more than one slice of keys), with
    // amounts whose sums depend on the order of the additions.
    store::etat().Espace_travail.BeginTrans();
    // The fixed seed makes the 3000 movements the same on every run.
    std::mt19937 gen(42);
    std::uniform_real_distribution<double> montant(0.01, 5000);
    std::vector<int64_t> articles = {a, b};
    // With A and B this makes 452 articles.
    for (int i = 0; i < 450; ++i) articles.push_back(Article(chap, "X" + std::to_string(i)));
    std::uniform_int_distribution<std::size_t> choix(0, articles.size() - 1);
    for (int i = 0; i < 3000; ++i) {
        const int64_t x = articles[choix(gen)];
        // Movements follow a cycle of five on i: one receipt, one repayment, one expense, then two
        // transfers. A transfer's target is drawn again at random and may be its own source.
        switch (i % 5) {
            case 0: Recette(x, montant(gen)); break;
            case 1: Remboursement(x, montant(gen)); break;
            // The expense kind is 1 + i % 3 on the i where i % 5 == 2. For example, i = 2 gives 3,
            // i = 7 gives 2 and i = 12 gives 1.
            case 2: Depense(x, montant(gen), 1 + i % 3); break;
            default: Transfert(x, articles[choix(gen)], montant(gen)); break;
        }
    }
    store::etat().Espace_travail.CommitTrans();
    std::vector<int64_t> demandes = articles;
    demandes.push_back(987654);  // no such article
    const auto credits = Credits_disponibles(demandes);
    // The unknown id 987654 is counted here too, so each requested id has an entry.
    ASSERT_EQ(credits.size(), demandes.size());
    for (int64_t x : demandes) {
        store::etat().Article_courant = x;
        Credit_disponible();
        // The values are compared exactly, not with DOUBLE_EQ, so the two forms must produce the
        // same double bit for bit.
        ASSERT_EQ(credits.at(x), store::etat().Credit_article) << "article " << x;
    }
}

}  // namespace
}  // namespace test_budget
