#include "ItemTypes/EkCrypto.h"

#include "Common/EkStreamUtils.h"

#include <QDateTime>
#include <QIODevice>
#include <QRandomGenerator>
#include <algorithm>
#include <cstring>

namespace
{

// The documents are written with the round count 1 requested, which the cipher
// raises to its minimum.
constexpr int cDocumentRounds = 1;

quint32 LoadWord(const char *P)
{
    const auto *b = reinterpret_cast<const unsigned char *>(P);
    return quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
}

void StoreWord(char *P, quint32 W)
{
    for (int i = 0; i < 4; ++i)
        P[i] = char((W >> (8 * i)) & 0xFF);
}

TCipherBlock LoadBlock(const char *P)
{
    return { LoadWord(P), LoadWord(P + 4), LoadWord(P + 8), LoadWord(P + 12) };
}

void StoreBlock(char *P, const TCipherBlock &B)
{
    for (int i = 0; i < 4; ++i)
        StoreWord(P + 4 * i, B[size_t(i)]);
}

void XorBlock(TCipherBlock &A, const TCipherBlock &B)
{
    for (size_t i = 0; i < 4; ++i)
        A[i] ^= B[i];
}

// The mixing function of one half round: additions, exclusive ors and shifts. The
// twentieth step takes D, not C: that is the cipher as published.
void Mix(quint32 &A, quint32 &B, quint32 &C, quint32 &D)
{
    A += D;
    D += A;
    A ^= A >> 7;
    B += A;
    A += B;
    B ^= B << 13;
    C += B;
    B += C;
    C ^= C >> 17;
    D += C;
    C += D;
    D ^= D << 9;
    A += D;
    D += A;
    A ^= A >> 3;
    B += A;
    A += B;
    B ^= B << 7;
    C += B;
    B += C;
    C ^= D >> 15;
    D += C;
    C += D;
    D ^= D << 11;
}

TCipherBlock TimerBlock()
{
    // Four readings of the millisecond clock, one after another (they often agree).
    TCipherBlock b;
    for (auto &w : b)
        w = quint32(QDateTime::currentMSecsSinceEpoch());
    return b;
}

} // namespace

ECipherException::ECipherException()
    : Exception(QStringLiteral("Invalid file format"))
{
}

TCipherKey NewKey()
{
    TCipherKey key(KeySize, '\0');
    for (auto &b : key)
        b = char(QRandomGenerator::global()->bounded(256));
    return key;
}

TLbcCipher::TLbcCipher(const TCipherKey &Key, int Rounds, bool Encrypt)
    : FRounds(std::clamp(Rounds, 4, 16))
{
    EK_ASSERT(Key.size() == KeySize);
    static constexpr quint32 Salt[4] = { 0x55555555u, 0xAAAAAAAAu, 0x33333333u, 0xCCCCCCCCu };
    const quint32 k0 = LoadWord(Key.constData()), k1 = LoadWord(Key.constData() + 4),
                  k2 = LoadWord(Key.constData() + 8), k3 = LoadWord(Key.constData() + 12);
    std::array<quint32, 32> table {};
    for (int i = 0; i < 4; ++i) {
        quint32 a = k0, c = k1, e = k2, g = k3;
        quint32 b = Salt[i], d = Salt[i], f = Salt[i], h = Salt[i];
        for (int step = 0; step < 8; ++step) {
            a ^= b << 11;
            d += a;
            b += c;
            b ^= c >> 2;
            e += b;
            c += d;
            c ^= d << 8;
            f += c;
            d += e;
            d ^= e >> 16;
            g += d;
            e += f;
            e ^= f << 10;
            h += e;
            f += g;
            f ^= g >> 4;
            a += f;
            g += h;
            g ^= h << 8;
            b += g;
            h += a;
            h ^= a >> 9;
            c += h;
            a += b;
        }
        const quint32 row[8] = { a, b, c, d, e, f, g, h };
        std::copy(row, row + 8, table.begin() + 8 * i);
    }
    // Round r uses the words 2r and 2r+1; deciphering runs the rounds in use backwards.
    for (int r = 0; r < FRounds; ++r) {
        const int from = Encrypt ? r : FRounds - 1 - r;
        FRoundKeys[size_t(2 * r)] = table[size_t(2 * from)];
        FRoundKeys[size_t(2 * r + 1)] = table[size_t(2 * from + 1)];
    }
}

void TLbcCipher::Process(TCipherBlock &Block) const
{
    quint32 right0 = Block[0], right1 = Block[1], left0 = Block[2], left1 = Block[3];
    for (int r = 0; r < FRounds; ++r) {
        quint32 a = right0, b = FRoundKeys[size_t(2 * r)], c = right1,
                d = FRoundKeys[size_t(2 * r + 1)];
        Mix(a, b, c, d);
        std::swap(a, c);
        std::swap(b, d);
        Mix(a, b, c, d);
        const quint32 work0 = left0 ^ a ^ b;
        const quint32 work1 = left1 ^ c ^ d;
        left0 = right0;
        left1 = right1;
        right0 = work0;
        right1 = work1;
    }
    Block = { left0, left1, right0, right1 };
}

QByteArray EncryptBuffer(const QByteArray &Plain, const TCipherKey &Key, const TCipherBlock &Timer)
{
    const TLbcCipher cipher(Key, cDocumentRounds, true);
    const qsizetype whole = Plain.size() / 16;
    const qsizetype rest = Plain.size() % 16;
    QByteArray out(16 * (whole + 2), '\0');

    TCipherBlock chain = Timer;
    cipher.Process(chain);
    StoreBlock(out.data(), chain);
    for (qsizetype i = 0; i < whole; ++i) {
        TCipherBlock block = LoadBlock(Plain.constData() + 16 * i);
        XorBlock(block, chain);
        cipher.Process(block);
        StoreBlock(out.data() + 16 * (i + 1), block);
        chain = block;
    }
    char last[16] = {};
    std::memcpy(last, Plain.constData() + 16 * whole, size_t(rest));
    last[15] = char(rest);
    TCipherBlock block = LoadBlock(last);
    XorBlock(block, chain);
    cipher.Process(block);
    StoreBlock(out.data() + 16 * (whole + 1), block);
    return out;
}

QByteArray DecryptBuffer(const QByteArray &Cipher, const TCipherKey &Key)
{
    const TLbcCipher cipher(Key, cDocumentRounds, false);
    const qsizetype blocks = Cipher.size() / 16;
    if (blocks < 2)
        throw ECipherException();
    QByteArray out;
    out.reserve(16 * (blocks - 2) + 15);

    TCipherBlock chain = LoadBlock(Cipher.constData());
    char plain[16];
    for (qsizetype i = 1; i < blocks - 1; ++i) {
        const TCipherBlock kept = LoadBlock(Cipher.constData() + 16 * i);
        TCipherBlock block = kept;
        cipher.Process(block);
        XorBlock(block, chain);
        StoreBlock(plain, block);
        out.append(plain, 16);
        chain = kept;
    }
    TCipherBlock block = LoadBlock(Cipher.constData() + 16 * (blocks - 1));
    cipher.Process(block);
    XorBlock(block, chain);
    StoreBlock(plain, block);
    // Only a damaged file or a wrong key gives a count above 15: never read past the block.
    const int count = static_cast<unsigned char>(plain[15]);
    if (count > 15)
        throw ECipherException();
    out.append(plain, count);
    return out;
}

void EncryptStream(QIODevice &Source, QIODevice &Dest, const TCipherKey &Key)
{
    EK_ASSERT(Key.size() == KeySize);
    const QByteArray out = EncryptBuffer(Source.readAll(), Key, TimerBlock());
    WriteBuffer(Dest, out.constData(), out.size());
}

void DecryptStream(QIODevice &Source, QIODevice &Dest, const TCipherKey &Key)
{
    EK_ASSERT(Key.size() == KeySize);
    const QByteArray out = DecryptBuffer(Source.readAll(), Key);
    WriteBuffer(Dest, out.constData(), out.size());
}
