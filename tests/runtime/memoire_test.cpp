#include "platform/runtime/memoire.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

#if defined(__GLIBC__)
// An array of a few megabytes, as a list of a large book holds, comes from the heap
// once the setting is made: it is not mapped from the system apart, and freeing it
// keeps it for the next one.
TEST(Memoire, LesGrandsTableauxViennentDuTasEtYRestent) {
    // A sanitizer's allocator takes the place of the C one, whose settings these are.
    if (rt::Allocateur_d_un_sanitiseur) GTEST_SKIP() << "the allocator is a sanitizer's";
    rt::Regler_allocation();
    const size_t avant = mallinfo2().hblks;
    void* p = std::malloc(8 * 1024 * 1024);
    ASSERT_NE(p, nullptr);
    static_cast<volatile char*>(p)[0] = 1;
    EXPECT_EQ(mallinfo2().hblks, avant) << "the array was mapped apart";
    std::free(p);
    EXPECT_GE(mallinfo2().fordblks, size_t(8 * 1024 * 1024)) << "the freed array went back to the system";
}

// For the time of work whose sorts the spare cores share, an array of a few megabytes
// that the heap cannot give from what it keeps is mapped apart, and goes back to the
// system when freed: the heap does not grow by it. Nested, the setting holds until the
// outer one goes; the heap takes such arrays again after it.
TEST(Memoire, PendantUnTravailTrieParPlusieursCoeursLesGrandsTableauxSontAPart) {
    if (rt::Allocateur_d_un_sanitiseur) GTEST_SKIP() << "the allocator is a sanitizer's";
    rt::Regler_allocation();
    const size_t taille = 8 * 1024 * 1024;
    auto a_part = [&] {
        malloc_trim(0);  // nothing kept that could give the array
        const size_t avant = mallinfo2().hblks;
        void* p = std::malloc(taille);
        static_cast<volatile char*>(p)[0] = 1;
        const bool apart = mallinfo2().hblks == avant + 1;
        std::free(p);
        EXPECT_EQ(mallinfo2().hblks, avant);
        return apart;
    };
    EXPECT_FALSE(a_part());
    {
        rt::Grands_tableaux_apart travail;
        EXPECT_TRUE(a_part());
        {
            rt::Grands_tableaux_apart dedans;
            EXPECT_TRUE(a_part());
        }
        EXPECT_TRUE(a_part());
    }
    EXPECT_FALSE(a_part());
}

// The heaps the C allocator keeps (its arenas), counted in its own report.
int Tas() {
    char* texte = nullptr;
    size_t taille = 0;
    FILE* f = open_memstream(&texte, &taille);
    malloc_info(0, f);
    std::fclose(f);
    const std::string rapport(texte, taille);
    std::free(texte);
    int n = 0;
    for (size_t i = rapport.find("<heap nr="); i != std::string::npos; i = rapport.find("<heap nr=", i + 1)) ++n;
    return n;
}

// The first thread beside the main one (the font families read at the start) takes its
// memory from a heap of its own, so that neither waits on the other; the threads after it
// share the two heaps rather than keep one each.
TEST(Memoire, LePremierFilDAPartALeSienLesAutresPartagentLesDeux) {
    if (rt::Allocateur_d_un_sanitiseur) GTEST_SKIP() << "the allocator is a sanitizer's";
    rt::Regler_allocation();
    ASSERT_EQ(Tas(), 1);
    auto allouer = [] {
        void* p = std::malloc(1000);
        static_cast<volatile char*>(p)[0] = 1;
        std::free(p);
    };
    std::thread(allouer).join();
    EXPECT_EQ(Tas(), 2) << "the thread took its memory from the main heap";
    // Six threads at once, each holding its memory until all have theirs.
    std::latch tous(6);
    std::vector<std::thread> fils;
    for (int i = 0; i < 6; ++i)
        fils.emplace_back([&tous] {
            void* p = std::malloc(1000);
            static_cast<volatile char*>(p)[0] = 1;
            tous.arrive_and_wait();
            std::free(p);
        });
    for (std::thread& f : fils) f.join();
    EXPECT_EQ(Tas(), rt::Tas_au_plus);
}
#endif

}  // namespace
