#include "platform/runtime/memoire.h"

#include <gtest/gtest.h>

#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

#if defined(__GLIBC__)
// An array of a few megabytes, as a list of a large book holds, comes from the heap
// once the setting is made: it is not mapped from the system apart, and freeing it
// keeps it for the next one.
TEST(Memoire, LesGrandsTableauxViennentDuTasEtYRestent) {
    // AddressSanitizer's allocator takes the place of the C one, whose settings these are.
    if (rt::Sous_asan) GTEST_SKIP() << "the allocator is AddressSanitizer's";
    rt::Regler_allocation();
    const size_t avant = mallinfo2().hblks;
    void* p = std::malloc(8 * 1024 * 1024);
    ASSERT_NE(p, nullptr);
    static_cast<volatile char*>(p)[0] = 1;
    EXPECT_EQ(mallinfo2().hblks, avant) << "the array was mapped apart";
    std::free(p);
    EXPECT_GE(mallinfo2().fordblks, size_t(8 * 1024 * 1024)) << "the freed array went back to the system";
}
#endif

}  // namespace
