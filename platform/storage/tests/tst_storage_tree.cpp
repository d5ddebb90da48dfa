#include "platform/storage/CompoundFile.h"
#include "platform/storage/Guid.h"
#include "platform/storage/Storage.h"
#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

TEST(Guid, ParsesAndFormatsTheBracedRegistryForm)
{
    bool ok = false;
    const Guid g = Guid::fromString(QStringLiteral("{fb8f0821-0164-101b-84ed-08002b2ec713}"), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(g.toString(), QStringLiteral("{FB8F0821-0164-101B-84ED-08002B2EC713}"));
    EXPECT_EQ(g.toBytes().toHex(), QByteArray("21088ffb64011b1084ed08002b2ec713"));
    EXPECT_EQ(Guid::fromBytes(g.toBytes()), g);
    EXPECT_EQ(Guid::fromString(QStringLiteral("FB8F0821-0164-101B-84ED-08002B2EC713")), g);
}
