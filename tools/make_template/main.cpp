// tv_make_template <path>: writes the template database (ZEM_00.MDB) from the
// program's schema. An existing file at <path> is replaced only when the new
// one is complete.
#include <exception>
#include <filesystem>
#include <iostream>

#include "platform/dao/dao.h"
#include "store/schema.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage : tv_make_template <fichier modele>\n";
        return 2;
    }
    try {
        store::Creer_modele(argv[1]);
    } catch (const dao::Erreur& e) {
        std::cerr << "tv_make_template : erreur " << e.Number << " : " << e.Description << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "tv_make_template : " << e.what() << "\n";
        return 1;
    }
    return 0;
}
