// The setup's download from the local test gateway: resumed, restarted, refused when
// larger than announced; the folder it goes to; the checks before it may start.
#include "update/setup_download.h"

#include <windows.h>
// After windows.h, which defines its types.
#include <aclapi.h>
#include <gtest/gtest.h>

#include <atomic>

#include "../account/test_gateway.h"
#include "core/base/hex.h"
#include "platform/files.h"
#include "platform/sha256.h"
#include "platform/utf16.h"
#include "update/setup_launch.h"

namespace tovi::update {
namespace {

namespace gw = testing_gateway;

// The gateway's made-up setup (tools/gateway_updates.py, file_bytes).
std::string fileBytes(std::size_t size) {
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 7 + 3) & 0xFF);
    return data;
}

constexpr std::uint64_t kSize = 300000;

struct Download {
    std::string tag = gw::freshTag();
    std::string url;
    Status status;
    std::string bytes;
    std::uint64_t lastProgress = 0;
    nlohmann::json requests;
};

Download download(const std::string& scenario, std::uint64_t announced = kSize) {
    Download d;
    d.url = gw::root("https", gw::httpsPort(), d.tag, scenario) + "/tovihub/update/setup.exe";
    Result<DownloadFolder> folder = DownloadFolder::create();
    EXPECT_TRUE(folder) << folder.error().text;
    if (!folder) return d;
    const std::string path = folder->path() + "\\setup.exe";
    std::atomic<std::uint64_t> progress{0};
    DownloadRequest request;
    request.url = d.url;
    request.size = announced;
    request.userAgent = "tovi.hub/test";
    request.stallTimeout = std::chrono::seconds(2);
    request.progress = [&](std::uint64_t received) { progress = received; };
    d.status = downloadSetup(request, path);
    d.bytes = platform::readFile(path).value();
    d.lastProgress = progress;
    d.requests = gw::received(d.tag);
    return d;
}

class SetupDownloadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(gw::available()) << "the test gateway is not running (tools/with-test-gateway.sh)";
        ASSERT_TRUE(gw::trustTestCa());
    }
};

TEST_F(SetupDownloadTest, ResumesOrStartsAgainAfterABrokenConnection) {
    const struct {
        const char* scenario;
        std::size_t requests;
        const char* secondRange;  // the Range header of the second request
    } cases[] = {
        {"file:300000", 1, nullptr},
        {"file:300000,break", 2, "bytes=150000-"},
        // The server answers the range with the whole file: written again from the start.
        {"file:300000,norange", 2, "bytes=150000-"},
        // It stops sending: after the stall time-out the rest is asked for.
        {"file:300000,stall", 2, "bytes=150000-"},
    };
    for (const auto& c : cases) {
        const Download d = download(c.scenario);
        ASSERT_TRUE(d.status) << c.scenario << ": " << d.status.text();
        EXPECT_TRUE(d.bytes == fileBytes(kSize)) << c.scenario << ": " << d.bytes.size();
        EXPECT_EQ(d.lastProgress, kSize) << c.scenario;
        ASSERT_EQ(d.requests.size(), c.requests) << c.scenario;
        EXPECT_EQ(gw::header(d.requests[0], "Range"), "") << c.scenario;
        if (c.secondRange) {
            EXPECT_EQ(gw::header(d.requests[1], "Range"), c.secondRange) << c.scenario;
        }
    }
}

TEST_F(SetupDownloadTest, StopsAtWhatTheManifestAnnounced) {
    // More than announced, whether the server says so in advance or not.
    const Download big = download("file:300000,big");
    ASSERT_FALSE(big.status);
    EXPECT_EQ(big.status.text(), kDownloadTooLarge);
    EXPECT_LE(big.bytes.size(), kSize);
    const Download longer = download("file:300000", 1000);
    ASSERT_FALSE(longer.status);
    EXPECT_EQ(longer.status.text(), kDownloadTooLarge);
    EXPECT_LE(longer.bytes.size(), 1000u);

    const Download missing = download("nosuch:1");
    ASSERT_FALSE(missing.status);
    EXPECT_EQ(missing.status.text(), "сервер обновлений ответил ошибкой 404");
}

TEST_F(SetupDownloadTest, GivesUpOnAServerThatIsGone) {
    DownloadRequest request;
    request.url = "https://127.0.0.3:1/setup.exe";
    request.size = 10;
    Result<DownloadFolder> folder = DownloadFolder::create();
    ASSERT_TRUE(folder);
    const Status s = downloadSetup(request, folder->path() + "\\setup.exe");
    ASSERT_FALSE(s);
    EXPECT_EQ(s.text(), kDownloadIncomplete);
}

TEST(DownloadFolderTest, OnlyTheUserReachesItAndItGoesWithItsOwner) {
    std::string path;
    {
        Result<DownloadFolder> folder = DownloadFolder::create();
        ASSERT_TRUE(folder) << folder.error().text;
        path = folder->path();
        ASSERT_TRUE(platform::writeFile(path + "\\setup.exe", "x"));
        PACL dacl = nullptr;
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        ASSERT_EQ(GetNamedSecurityInfoW(platform::utf16(path).c_str(), SE_FILE_OBJECT,
                                        DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                                        &descriptor),
                  ERROR_SUCCESS);
        SECURITY_DESCRIPTOR_CONTROL control = 0;
        DWORD revision = 0;
        GetSecurityDescriptorControl(descriptor, &control, &revision);
        // Wine keeps the access list but does not report its protection.
        if (!GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version")) {
            EXPECT_TRUE(control & SE_DACL_PROTECTED)
                << "nothing inherited from the temporary folder";
        }
        ASSERT_NE(dacl, nullptr);
        EXPECT_EQ(dacl->AceCount, 2) << "the user and the system";
        LocalFree(descriptor);
    }
    EXPECT_FALSE(platform::pathExists(path));

    // A folder a finished update left is removed by the next start.
    Result<DownloadFolder> left = DownloadFolder::create();
    ASSERT_TRUE(left);
    const std::string leftPath = left->path();
    ASSERT_TRUE(platform::writeFile(leftPath + "\\setup.exe", "x"));
    left->keep();
    EXPECT_TRUE(platform::pathExists(leftPath));
    removeLeftoverDownloads();
    EXPECT_FALSE(platform::pathExists(leftPath));
}

TEST(CheckedSetupTest, RunsNothingThatDiffersFromTheManifest) {
    Result<DownloadFolder> folder = DownloadFolder::create();
    ASSERT_TRUE(folder);
    const std::string path = folder->path() + "\\setup.exe";
    const std::string data = fileBytes(5000);
    ASSERT_TRUE(platform::writeFile(path, data));
    UpdateManifest m;
    m.version = *parseReleaseVersion("2.2.0");
    m.size = data.size();
    m.sha256 = hexLower(*platform::sha256(data));
    const FileSignature unsignedClient;

    // Not a program at all, but the bytes the manifest names: an unsigned Client lets
    // it through (starting it would fail).
    EXPECT_TRUE(checkDownloadedSetup(path, m, unsignedClient));

    UpdateManifest other = m;
    other.size = data.size() + 1;
    auto r = checkDownloadedSetup(path, other, unsignedClient);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text, kSetupSizeDiffers);
    other = m;
    other.sha256[10] = other.sha256[10] == 'a' ? 'b' : 'a';
    r = checkDownloadedSetup(path, other, unsignedClient);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text, kSetupDigestDiffers);

    // A signed Client runs no unsigned setup.
    const FileSignature signedClient{SignatureVerdict::valid, "CN=tovi.hub", "CN=CA"};
    r = checkDownloadedSetup(path, m, signedClient);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text, kSetupUnsigned);
}

}  // namespace
}  // namespace tovi::update
