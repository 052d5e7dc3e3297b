#include "platform/files.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "../support/scratch_folder.h"
#include "platform/handles.h"
#include "platform/system_error.h"
#include "platform/utf16.h"

namespace tovi::platform {
namespace {

using testing_support::ScratchFolder;

TEST(FilesTest, WriteThenReadKeepsBytes) {
    ScratchFolder dir;
    const std::string big(3 * 1024 * 1024 + 17, 'x');
    for (const std::string& content : {std::string(), std::string("a\r\nб\0c", 7), big}) {
        ASSERT_TRUE(writeFile(dir.path("файл.json"), content).ok());
        auto read = readFile(dir.path("файл.json"));
        ASSERT_TRUE(read.ok()) << read.error().text;
        EXPECT_EQ(*read, content);
    }
    // Writing again truncates.
    ASSERT_TRUE(writeFile(dir.path("файл.json"), "ab").ok());
    EXPECT_EQ(dir.bytes("файл.json"), "ab");
}

TEST(FilesTest, MissingFileOrFolderIsNotFound) {
    ScratchFolder dir;
    for (const char* name : {"missing.json", "missing\\folder\\x.json"}) {
        auto read = readFile(dir.path(name));
        ASSERT_FALSE(read.ok());
        EXPECT_TRUE(isNotFound(read.error())) << read.error().code;
        EXPECT_FALSE(read.error().text.empty());
        EXPECT_FALSE(pathExists(dir.path(name)));
        auto removed = deleteFile(dir.path(name));
        ASSERT_FALSE(removed.ok());
        EXPECT_TRUE(isNotFound(removed.error()));
    }
    // A folder is found but cannot be read as a file.
    auto folder = readFile(dir.path(""));
    ASSERT_FALSE(folder.ok());
    EXPECT_FALSE(isNotFound(folder.error()));
}

TEST(FilesTest, CreatesFoldersWithTheirParents) {
    ScratchFolder dir;
    ASSERT_TRUE(createDirectories(dir.path("a\\б/c\\")).ok());
    EXPECT_TRUE(pathExists(dir.path("a\\б\\c")));
    EXPECT_TRUE(createDirectories(dir.path("a\\б\\c")).ok());  // already there
    dir.put("file", "x");
    EXPECT_TRUE(pathExists(dir.path("file")));
    EXPECT_FALSE(createDirectories(dir.path("file")).ok());
    EXPECT_FALSE(createDirectories(dir.path("file\\sub")).ok());
    ASSERT_TRUE(deleteFile(dir.path("file")).ok());
    EXPECT_FALSE(pathExists(dir.path("file")));
}

TEST(FilesTest, FullPathIsAbsolute) {
    ScratchFolder dir;
    EXPECT_EQ(fullPath(dir.path("a\\..\\b.json")), dir.path("b.json"));
}

TEST(ReplaceFileTest, OverAnExistingTargetAndOntoAMissingOne) {
    for (const bool targetExists : {true, false}) {
        SCOPED_TRACE(targetExists);
        ScratchFolder dir;
        if (targetExists) dir.put("t.json", "old");
        dir.put("t.json.tmp", "new");
        ASSERT_TRUE(replaceFile(dir.path("t.json.tmp"), dir.path("t.json")).ok());
        EXPECT_EQ(dir.bytes("t.json"), "new");
        EXPECT_FALSE(dir.exists("t.json.tmp"));
    }
}

TEST(ReplaceFileTest, MissingTemporaryFileFailsAndTargetStays) {
    ScratchFolder dir;
    dir.put("t.json", "old");
    Status s = replaceFile(dir.path("t.json.tmp"), dir.path("t.json"));
    ASSERT_FALSE(s.ok());
    EXPECT_TRUE(isNotFound(s.error()));
    EXPECT_EQ(dir.bytes("t.json"), "old");
    EXPECT_FALSE(dir.exists("t.json.tmp"));
}

// Another program (an editor, the agent itself) holds the target open while it is
// replaced. Whatever the share mode, the target afterwards holds the old or the
// new content in full: never torn, never missing, and the old content is never
// kept as the result of a reported success.
TEST(ReplaceFileTest, TargetHeldOpenByAnotherHandle) {
    const DWORD shareModes[] = {0, FILE_SHARE_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE};
    const std::string oldContent(10000, 'o');
    const std::string newContent(20000, 'n');
    for (const DWORD share : shareModes) {
        SCOPED_TRACE(share);
        ScratchFolder dir;
        dir.put("t.json", oldContent);
        dir.put("t.json.tmp", newContent);
        Status s;
        {
            unique_handle holder(CreateFileW(utf16(dir.path("t.json")).c_str(), GENERIC_READ, share,
                                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
            ASSERT_TRUE(holder.valid());
            s = replaceFile(dir.path("t.json.tmp"), dir.path("t.json"));
        }
        const auto after = dir.bytes("t.json");
        ASSERT_TRUE(after) << "the target must never be left missing";
        // A holder that allows deletion lets the target be moved aside and replaced.
        if (share & FILE_SHARE_DELETE) {
            EXPECT_TRUE(s.ok()) << s.text();
        }
        EXPECT_FALSE(dir.exists("t.json.tovihub-old"));
        if (s.ok()) {
            EXPECT_EQ(after, newContent);
            EXPECT_FALSE(dir.exists("t.json.tmp"));
        } else {
            EXPECT_FALSE(s.text().empty());
            EXPECT_NE(s.error().code, 0u);
            if (after) {
                EXPECT_TRUE(*after == oldContent || *after == newContent);
            }
            // The new content is not lost when the target was left in place.
            if (after == oldContent) {
                EXPECT_EQ(dir.bytes("t.json.tmp"), newContent);
            }
        }
    }
}

// The attribute is the user's "leave this alone". Windows would let the fallback
// rename a read-only file aside and then fail to delete it; a process allowed to
// ignore the attribute (an administrator's, root's under Wine) would write through
// it. The product refuses it in every case, whoever runs it.
TEST(ReplaceFileTest, AReadOnlyTargetIsRefusedAndStaysAsItWas) {
    for (const bool heldOpen : {false, true}) {
        SCOPED_TRACE(heldOpen);
        ScratchFolder dir;
        dir.put("t.json", "old");
        dir.put("t.json.tmp", "new");
        const std::wstring target = utf16(dir.path("t.json"));
        ASSERT_TRUE(SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY));
        unique_handle holder;
        if (heldOpen) {
            holder.reset(CreateFileW(target.c_str(), GENERIC_READ,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
            ASSERT_TRUE(holder.valid());
        }
        const Status s = replaceFile(dir.path("t.json.tmp"), dir.path("t.json"));
        holder.reset();
        EXPECT_FALSE(s.ok());
        EXPECT_EQ(s.error().code, static_cast<std::uint32_t>(ERROR_ACCESS_DENIED));
        EXPECT_EQ(s.text(), systemMessage(ERROR_ACCESS_DENIED));
        EXPECT_EQ(dir.bytes("t.json"), "old");
        EXPECT_NE(GetFileAttributesW(target.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
        EXPECT_FALSE(dir.exists("t.json.tovihub-old"));
        EXPECT_EQ(dir.bytes("t.json.tmp"), "new");
        SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

// A write refused at the last step leaves the file as it was and no copy of the
// new content (which may hold a key) beside it.
TEST(WriteFileReplacingTest, ARefusedWriteLeavesNoTemporaryFile) {
    ScratchFolder dir;
    dir.put("openclaw.json", "old");
    const std::wstring target = utf16(dir.path("openclaw.json"));
    ASSERT_TRUE(SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY));
    const Status s = writeFileReplacing(dir.path("openclaw.json"), "new key", ".tovihub-tmp");
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(s.error().code, static_cast<std::uint32_t>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(dir.bytes("openclaw.json"), "old");
    EXPECT_FALSE(dir.exists("openclaw.json.tovihub-tmp"));
    SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A program that has the file open keeps reading the old content whole while the
// new one takes its place: the write went to a new file, never into this one.
TEST(WriteFileReplacingTest, AReaderOfTheOldFileSeesItWhole) {
    ScratchFolder dir;
    const std::string oldContent(100000, 'o');
    dir.put("config.toml", oldContent);
    unique_handle reader(CreateFileW(utf16(dir.path("config.toml")).c_str(), GENERIC_READ,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(reader.valid());
    ASSERT_TRUE(writeFileReplacing(dir.path("config.toml"), "new = 1\n", ".part").ok());
    std::string seen(oldContent.size() + 1, '\0');
    DWORD got = 0;
    ASSERT_TRUE(ReadFile(reader.get(), seen.data(), static_cast<DWORD>(seen.size()), &got, nullptr));
    seen.resize(got);
    EXPECT_EQ(seen, oldContent);
    reader.reset();
    EXPECT_EQ(dir.bytes("config.toml"), "new = 1\n");
    EXPECT_FALSE(dir.exists("config.toml.part"));
    EXPECT_FALSE(dir.exists("config.toml.tovihub-old"));
}

TEST(SystemMessageTest, WinHttpCodesHaveTheirText) {
    for (const std::uint32_t code : {12002u, 12005u, 12029u, 12175u}) {
        SCOPED_TRACE(code);
        const std::string text = systemMessage(code);
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(text.find("ошибка"), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace tovi::platform
