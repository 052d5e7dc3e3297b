// The Client carries the product icon twice: as its application icon and as the
// payload entry it writes out for its window.
#include <gtest/gtest.h>

#include "icon_resources.h"
#include "ui_driver.h"

namespace tovi::uitest {
namespace {

TEST(ClientIconTest, PayloadEntryIsTheBuiltIconFile) {
    ResourceFile client(clientExecutable());
    ASSERT_NE(client.get(), nullptr);
    const auto entry = client.rcdata(L"tovi.hub.ico");
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(*entry, fileBytes(buildFolder() / "generated" / "tovi.hub.ico"));
}

TEST(ClientIconTest, ApplicationIconHasEverySize) {
    ResourceFile client(clientExecutable());
    ASSERT_NE(client.get(), nullptr);
    for (int size : kIconSizes) EXPECT_EQ(client.iconWidth(1, size), size) << size;
}

}  // namespace
}  // namespace tovi::uitest
