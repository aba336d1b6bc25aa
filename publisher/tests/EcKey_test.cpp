#include "publisher/EcKey.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

#include "launcher/FileSignature.h"
#include "launcher/Sha256.h"

namespace publisher {
namespace {

launcher::Sha256Bytes Digest(const std::string& text) {
    launcher::Sha256 hash;
    hash.Update(text.data(), text.size());
    return hash.Digest();
}

class EcKeyTest : public ::testing::Test {
protected:
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qv-publisher-" + std::to_string(::getpid()) + "-" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }
};

TEST_F(EcKeyTest, ASignatureVerifiesOnlyForItsTextAndItsKey) {
    const auto key = EcKey::Generate();
    const auto other = EcKey::Generate();
    ASSERT_TRUE(key && other);
    const auto signature = key->Sign("quorvel-file-v1\na.dll");
    ASSERT_TRUE(signature);
    OpenSslVerifier verifier;
    EXPECT_TRUE(verifier.Verify(key->PublicKey(), Digest("quorvel-file-v1\na.dll"), *signature));
    EXPECT_FALSE(verifier.Verify(key->PublicKey(), Digest("quorvel-file-v1\nb.dll"), *signature));
    EXPECT_FALSE(verifier.Verify(other->PublicKey(), Digest("quorvel-file-v1\na.dll"), *signature));
    auto tampered = *signature;
    tampered[63] ^= 1;
    EXPECT_FALSE(verifier.Verify(key->PublicKey(), Digest("quorvel-file-v1\na.dll"), tampered));
}

TEST_F(EcKeyTest, AKeyThatIsNoPointOfTheCurveVerifiesNothing) {
    const auto key = EcKey::Generate();
    const auto signature = key->Sign("x");
    auto offCurve = key->PublicKey();
    offCurve[63] ^= 1;
    OpenSslVerifier verifier;
    EXPECT_FALSE(verifier.Verify(offCurve, Digest("x"), *signature));
    EXPECT_FALSE(verifier.Verify(launcher::PublicKeyBytes{}, Digest("x"), *signature));
}

TEST_F(EcKeyTest, TheKeyFileIsPrivateReadsBackAndIsNeverOverwritten) {
    const auto key = EcKey::Generate();
    const auto file = folder / "key.pem";
    std::string error;
    ASSERT_TRUE(key->WritePrivate(file, error)) << error;
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    const auto read = EcKey::ReadPrivate(file, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->PublicKey(), key->PublicKey());

    const auto before = std::filesystem::file_size(file);
    EXPECT_FALSE(EcKey::Generate()->WritePrivate(file, error));
    EXPECT_EQ(EcKey::ReadPrivate(file, error)->PublicKey(), key->PublicKey());
    EXPECT_EQ(std::filesystem::file_size(file), before);
}

TEST_F(EcKeyTest, FilesThatHoldNoP256PrivateKeyAreRefusedWithAReason) {
    std::string error;
    EXPECT_FALSE(EcKey::ReadPrivate(folder / "absent.pem", error));
    EXPECT_NE(error.find("absent.pem"), std::string::npos);
    std::ofstream(folder / "junk.pem") << "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n";
    error.clear();
    EXPECT_FALSE(EcKey::ReadPrivate(folder / "junk.pem", error));
    EXPECT_FALSE(error.empty());
    // A public key cannot sign.
    EXPECT_FALSE(EcKey::FromPublic(EcKey::Generate()->PublicKey())->Sign("x"));
}

}  // namespace
}  // namespace publisher
