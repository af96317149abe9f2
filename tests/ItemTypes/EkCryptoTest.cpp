// The document cipher and raw deflate: round trips of every short length, exact sizes,
// damaged input and a fixed known-answer vector.

#include "ItemTypes/EkCrypto.h"

#include "ItemTypes/EkCompress.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace
{

const TCipherKey Key = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
const TCipherBlock Timer = { 0x01234567u, 0x01234567u, 0x01234568u, 0x01234568u };

QByteArray Pattern(int N, quint32 Seed)
{
    QRandomGenerator gen(Seed);
    QByteArray b(N, '\0');
    for (auto &c : b)
        c = char(gen.bounded(256));
    return b;
}

} // namespace

TEST(Cipher, RoundTripsOfEveryShortLengthWithExactSizes)
{
    for (int n = 0; n <= 64; ++n) {
        SCOPED_TRACE(n);
        const QByteArray plain = Pattern(n, quint32(n));
        const QByteArray enciphered = EncryptBuffer(plain, Key, Timer);
        EXPECT_EQ(enciphered.size(), n - n % 16 + 32);
        EXPECT_EQ(DecryptBuffer(enciphered, Key), plain);
    }
}

TEST(Cipher, RoundTripsOfLargeInputsThroughStreams)
{
    for (const int n : { 1000, 4096, 100003 }) {
        SCOPED_TRACE(n);
        const QByteArray plain = Pattern(n, 7);
        QBuffer source;
        source.setData(plain);
        source.open(QIODevice::ReadOnly);
        QBuffer enciphered;
        enciphered.open(QIODevice::ReadWrite);
        const TCipherKey key = NewKey();
        ASSERT_EQ(key.size(), KeySize);
        EncryptStream(source, enciphered, key);
        EXPECT_EQ(enciphered.size(), n - n % 16 + 32);
        enciphered.seek(0);
        QBuffer back;
        back.open(QIODevice::WriteOnly);
        DecryptStream(enciphered, back, key);
        EXPECT_EQ(back.data(), plain);
    }
}

TEST(Cipher, KnownAnswer)
{
    // Computed once by a separate transcription of the cipher's description (not this
    // code) and kept as a regression guard of the constants, shifts and chaining.
    TLbcCipher cipher(Key, 1, true);
    EXPECT_EQ(cipher.Rounds(), 4);
    TCipherBlock block = { 0x03020100u, 0x07060504u, 0x0B0A0908u, 0x0F0E0D0Cu };
    cipher.Process(block);
    EXPECT_EQ(QByteArray::number(block[0], 16) + ' ' + QByteArray::number(block[1], 16) + ' '
            + QByteArray::number(block[2], 16) + ' ' + QByteArray::number(block[3], 16),
        QByteArray("d3ec3b81 3b2ef38d 39cc54c5 3237c235"));
    TLbcCipher decipher(Key, 1, false);
    decipher.Process(block);
    EXPECT_EQ(block, (TCipherBlock { 0x03020100u, 0x07060504u, 0x0B0A0908u, 0x0F0E0D0Cu }));

    EXPECT_EQ(EncryptBuffer(QByteArray("Werkstueck"), Key, Timer).toHex(),
        QByteArray("3591ac67a69d52729040ef278ac09485c2a2b13cf3f46210b9d660f7ef752f3d"));
}

TEST(Cipher, RoundCountIsClampedAndMattersForTheOutput)
{
    EXPECT_EQ(TLbcCipher(Key, 1, true).Rounds(), 4);
    EXPECT_EQ(TLbcCipher(Key, 40, true).Rounds(), 16);
    TCipherBlock a = { 1, 2, 3, 4 }, b = a;
    TLbcCipher(Key, 4, true).Process(a);
    TLbcCipher(Key, 16, true).Process(b);
    EXPECT_NE(a, b);
    TLbcCipher(Key, 16, false).Process(b);
    EXPECT_EQ(b, (TCipherBlock { 1, 2, 3, 4 }));
}

TEST(Cipher, DifferentKeysGiveDifferentFirstBlocks)
{
    const QByteArray a = EncryptBuffer({}, Key, Timer);
    const QByteArray b = EncryptBuffer({}, QByteArray(16, '\x5a'), Timer);
    EXPECT_NE(a.left(16), b.left(16));
}

TEST(Cipher, DamagedInput)
{
    // Under two blocks.
    EXPECT_THROW(DecryptBuffer(QByteArray(31, 'x'), Key), ECipherException);
    try {
        DecryptBuffer(QByteArray(16, 'x'), Key);
        FAIL();
    } catch (const ECipherException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Invalid file format"));
    }
    // A final block whose count byte is above 15 (a wrong key makes one almost always):
    // an error, never a read past the block. Other wrong keys give garbage of the size.
    const QByteArray enciphered = EncryptBuffer(Pattern(40, 3), Key, Timer);
    int errors = 0;
    for (int k = 0; k < 64; ++k) {
        try {
            const QByteArray garbage = DecryptBuffer(enciphered, QByteArray(16, char(k + 1)));
            EXPECT_LE(garbage.size(), 32 + 15);
        } catch (const ECipherException &) {
            ++errors;
        }
    }
    EXPECT_GT(errors, 0);
    // Trailing bytes after the last whole block are not read.
    EXPECT_EQ(DecryptBuffer(enciphered + "abc", Key), Pattern(40, 3));
}

TEST(Cipher, WrongKeyLengthIsAnAssertion)
{
    EXPECT_THROW(EncryptBuffer({}, QByteArray(15, 'k'), Timer), EAssertionFailed);
}

TEST(Compress, RawDeflateRoundTripHasNoHeader)
{
    for (const int n : { 0, 1, 100, 70000 }) {
        SCOPED_TRACE(n);
        QByteArray data = Pattern(n, 9);
        data += QByteArray(n, 'a'); // something compressible
        const QByteArray packed = CompressBuffer(data);
        EXPECT_EQ(DecompressBuffer(packed), data);
        if (n == 100) { // a zlib header would start 0x78
            EXPECT_NE(quint8(packed[0]), 0x78);
        }
    }
    // A known raw deflate stream: the stored block of "abc".
    EXPECT_EQ(DecompressBuffer(QByteArray::fromHex("010300fcff616263")), QByteArray("abc"));
}

TEST(Compress, DamagedDataIsAnError)
{
    const QByteArray packed = CompressBuffer(QByteArray(5000, 'x') + Pattern(5000, 1));
    EXPECT_THROW(DecompressBuffer(packed.left(packed.size() / 2)), EDecompressionError);
    EXPECT_THROW(DecompressBuffer(QByteArray(10, '\xff')), EDecompressionError);
}

TEST(Compress, InflatedSizeIsBoundedByAMultipleOfTheInput)
{
    // A hundred times the compressed size, at least 16 MB, at most what a document may be.
    EXPECT_EQ(MaxInflatedSize(1000), qint64(16) << 20);
    EXPECT_EQ(MaxInflatedSize(qint64(1) << 20), qint64(100) << 20);
    EXPECT_EQ(MaxInflatedSize(qint64(10) << 20), qint64(256) << 20);
    // 24 MB of zeros deflate to some 24 KB: refused once the output passes the bound,
    // naming it (it once inflated whatever the data asked for).
    const QByteArray bomb = CompressBuffer(QByteArray(24 << 20, '\0'));
    ASSERT_LT(bomb.size(), 100 * 1024);
    try {
        DecompressBuffer(bomb);
        ADD_FAILURE() << "no error raised";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("ergibt entpackt mehr als 16777216 Bytes"))) << qPrintable(e.Message());
    }
    // Within the bound the data inflates whole.
    const QByteArray fair = QByteArray(12 << 20, 'a');
    EXPECT_EQ(DecompressBuffer(CompressBuffer(fair)), fair);
    EXPECT_THROW(DecompressBuffer(CompressBuffer(fair), 1 << 20), Exception);
}
