#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "platform/Umask.h"
#include "support/TempDir.h"

// The umask is read as it is, from the kernel's account or, where that
// cannot be read or says nothing of it, by setting and putting it back;
// either way it stays what it was.
TEST(Umask, IsReadWithoutChangingIt)
{
    CTempDir dir;
    dir.Write("status", "Name:\tparvio\nUmask:\t0027\nState:\tR (running)\n");
    dir.Write("no-umask", "Name:\tparvio\nState:\tR (running)\n");
    dir.Write("bad-umask", "Name:\tparvio\nUmask:\tnone\n");
    const mode_t nSaved = umask(022);
    for (const unsigned nUmask : {077u, 022u, 0u, 0777u}) {
        SCOPED_TRACE(nUmask);
        umask(nUmask);
        EXPECT_EQ(CurrentUmask(), nUmask);
        EXPECT_EQ(CurrentUmaskFrom(dir.File("missing").c_str()), nUmask);
        EXPECT_EQ(CurrentUmaskFrom(dir.File("no-umask").c_str()), nUmask);
        EXPECT_EQ(CurrentUmaskFrom(dir.File("bad-umask").c_str()), nUmask);
        EXPECT_EQ(CurrentUmaskFrom(dir.File("status").c_str()), 027u);
        EXPECT_EQ(umask(nUmask), nUmask);
    }
    umask(nSaved);
}
