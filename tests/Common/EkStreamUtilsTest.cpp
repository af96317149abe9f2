/*
 * Pins down that the stream helpers transfer exactly the requested number of bytes or raise:
 * EReadError for a short or negative read, EWriteError for a refused or failed write. The last
 * test checks that handlers for the base classes catch these errors.
 */
#include "Common/EkStreamUtils.h"

#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>

namespace
{

TEST(EkStreamUtils, ReadBufferTakesExactlyCountOrRaises)
{
    QByteArray bytes("abcdef");
    QBuffer buf(&bytes);
    ASSERT_TRUE(buf.open(QIODevice::ReadOnly));
    char out[4] = {};
    ReadBuffer(buf, out, 4);
    EXPECT_EQ(QByteArray(out, 4), QByteArray("abcd"));
    try {
        ReadBuffer(buf, out, 3); // only two bytes left
        FAIL() << "short read accepted";
    } catch (const EReadError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Stream-Lesefehler"));
    }
    EXPECT_THROW(ReadBuffer(buf, out, -1), EReadError);
    ReadBuffer(buf, out, 0); // nothing asked, nothing to fail
}

TEST(EkStreamUtils, WriteBufferRaisesWhenTheDeviceRefuses)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    // Opened read-only, so the device itself turns the write down.
    ASSERT_TRUE(buf.open(QIODevice::ReadOnly));
    try {
        WriteBuffer(buf, "xy", 2);
        FAIL() << "refused write reported as success";
    } catch (const EWriteError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Stream-Schreibfehler"));
    }
}

TEST(EkStreamUtils, WriteBufferRaisesOnAFullDisk)
{
    QFile full(QStringLiteral("/dev/full"));
    // Unbuffered, so the error comes from this very write; a buffered file could accept 4096 bytes
    // and fail only at a later flush.
    if (!full.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        GTEST_SKIP() << "/dev/full not available";
    const QByteArray block(4096, 'x');
    EXPECT_THROW(WriteBuffer(full, block.constData(), block.size()), EWriteError);
}

TEST(EkStreamUtils, ErrorsShareTheStreamErrorBase)
{
    EXPECT_THROW(throw EWriteError(StreamWriteErrorText()), EStreamError);
    EXPECT_THROW(throw EReadError(QStringLiteral("eigener Text")), Exception);
}

} // namespace
