// A second program on a program folder, for the tests that need two processes:
//
//   tv_aide_dossier tenir <folder>   takes the folder's lock as the program does,
//       opens its book, adds 50 chapters inside one transaction, prints "pret",
//       waits for a line on its input, then commits and ends;
//   tv_aide_dossier verrou <folder>  takes the folder's lock as the program does,
//       prints "pret" and waits for a line on its input;
//   tv_aide_dossier ecrire <book>    commits transactions of 20 chapters each,
//       100 a second at most, printing "pret" after the first, until its input
//       is closed; then prints the number of chapters it added.
#include <poll.h>
#include <unistd.h>

#include <iostream>
#include <string>

#include "platform/dao/dao.h"
#include "platform/runtime/dossiers.h"
#include "shell/dossier.h"

namespace {

void Ajouter_chapitres(dao::Database& db, int premier, int nombre) {
    for (int k = premier; k < premier + nombre; ++k)
        db.Execute("INSERT INTO Chapitres (num, code, libelle) VALUES (?, ?, ?)", dao::dbFailOnError,
                   {dao::Variant(k), dao::Variant(std::to_string(k)),
                    dao::Variant("Chapitre ajouté par un autre programme " + std::string(60, 'x'))});
}

bool Entree_fermee() {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) return false;
    char c;
    return ::read(STDIN_FILENO, &c, 1) <= 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const std::string mode = argv[1];
    dao::Workspace espace = dao::DBEngine::CreateWorkspace("Autre", "ADMIN", "");
    try {
        if (mode == "tenir") {
            const std::filesystem::path dossier = argv[2];
            if (shell::Verrouiller_dossier(dossier) != rt::Verrou::Pris) return 3;
            dao::Database db = espace.OpenDatabase((dossier / "ZEM_BASE.MDB").string());
            espace.BeginTrans();
            Ajouter_chapitres(db, 1000, 50);
            std::cout << "pret" << std::endl;
            std::string ligne;
            std::getline(std::cin, ligne);
            espace.CommitTrans();
            db.Close();
            return 0;
        }
        if (mode == "verrou") {
            if (shell::Verrouiller_dossier(argv[2]) != rt::Verrou::Pris) return 3;
            std::cout << "pret" << std::endl;
            std::string ligne;
            std::getline(std::cin, ligne);
            return 0;
        }
        if (mode == "ecrire") {
            dao::Database db = espace.OpenDatabase(argv[2]);
            int ajoutes = 0;
            do {
                espace.BeginTrans();
                Ajouter_chapitres(db, 10000 + ajoutes, 20);
                espace.CommitTrans();
                if (ajoutes == 0) std::cout << "pret" << std::endl;
                ajoutes += 20;
                ::usleep(10000);  // a clerk's pace, however quick
            } while (!Entree_fermee());
            db.Close();
            std::cout << ajoutes << std::endl;
            return 0;
        }
    } catch (const dao::Erreur& e) {
        std::cerr << "tv_aide_dossier : " << e.Number << " " << e.Description << "\n";
        return 1;
    }
    return 2;
}
