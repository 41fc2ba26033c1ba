/*
 * Tests the editor's pop-up menu: its three top-level items and six imaging styles, ticks that
 * follow the imaging parameter, opening from the menu box, and how a chosen result reaches the
 * parameter and the three displays. Each test starts from a freshly opened editor with its pending
 * messages pumped, and ends with every pop-up dismissed. Helpers flatten a menu into value entries
 * and find a submenu by its item text. Choices are simulated by ending the open menu window's
 * modal state with an item ID, or by calling the result handler directly.
 */
#include "EditorTestSupport.h"
#include "EditorTestAccess.h"

#include "editor/EqualiserPanel.h"
#include "editor/MainPanel.h"

#include <gtest/gtest.h>

#include <vector>

using EditorTestSupport::EditorHolder;
using Access = EditorTestAccess;

namespace
{
    // A copy of one item's fields, so they can be compared with plain equality checks.
    struct MenuEntry
    {
        int id;
        juce::String text;
        bool ticked;
        bool enabled;
        bool hasSubMenu;
    };

    // Uses the iterator's default non-recursive walk, so only top-level items are listed; a
    // submenu shows up only as hasSubMenu on its parent item.
    std::vector<MenuEntry> entriesOf (const juce::PopupMenu& menu)
    {
        std::vector<MenuEntry> entries;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            entries.push_back ({ item.itemID, item.text, item.isTicked, item.isEnabled, item.subMenu != nullptr });
        }

        return entries;
    }

    // Returns the submenu of the first top-level item with that exact text, or null when no item
    // matches.
    const juce::PopupMenu* subMenuOf (const juce::PopupMenu& menu, const juce::String& text)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().text == text)
                return it.getItem().subMenu.get();

        return nullptr;
    }

    // Indexed by display type; the imaging item for type n has ID 10 + n, as checked below.
    const char* const displayNames[] = { "Fractal Orange", "Fractal Blue", "Green Rings", "Ghost Shell", "Rainbow Spike", "1980s" };

    // The open pop-up menu's window, which ends with the chosen item's ID when the user picks one.
    juce::Component* openMenuWindow()
    {
        // Index 0 is the topmost modal component, so this is null when no menu is open.
        return juce::ModalComponentManager::getInstance()->getModalComponent (0);
    }

    struct MenuTest : ::testing::Test
    {
        MenuTest()
        {
            holder.open();
            EditorTestSupport::pumpMessages (100);
        }

        ~MenuTest() override
        {
            // Closing menus here keeps one test's open menu from being found by the next test,
            // which asserts none is open at its start.
            juce::PopupMenu::dismissAllActiveMenus();
            EditorTestSupport::pumpMessages (50);
        }

        KarveloAudioProcessorEditor& editor() { return *holder.editor; }

        float imagingParameter() { return holder.processor.getParameterPlain (ParameterIDs::imaging); }

        // The display type must agree in three places: the main panel, the equaliser panel and
        // that panel's equaliser.
        void expectDisplayType (int type)
        {
            EXPECT_EQ (Access::mainPanel (editor())->imaging.load(), type);
            EXPECT_EQ (Access::equaliserPanel (editor())->imaging.load(), type);
            EXPECT_EQ (Access::equaliserPanel (editor())->equaliser->imaging.load(), type);
        }

        EditorHolder holder { 624 };
    };
} // namespace

TEST_F (MenuTest, ItemsAndTicksFollowTheImagingParameter)
{
    struct Case
    {
        float imaging;
        int tickedType; // -1: none
    };

    // The tick follows the truncated value: 2.7 ticks type 2 and 5.9 ticks type 5, while 6 to 16
    // tick nothing.
    std::vector<Case> cases = { { 0.0f, 0 }, { 1.0f, 1 }, { 2.7f, 2 }, { 3.0f, 3 }, { 4.0f, 4 }, { 5.0f, 5 }, { 5.9f, 5 } };

    for (int value = 6; value <= 16; ++value)
        cases.push_back ({ (float) value, -1 });

    for (const auto& c : cases)
    {
        holder.processor.setParameterPlain (ParameterIDs::imaging, c.imaging);
        Access::showMenu (editor());

        const auto main = entriesOf (Access::mainMenu (editor()));
        ASSERT_EQ (main.size(), 3u);
        EXPECT_EQ (main[0].id, 1);
        EXPECT_EQ (main[0].text, "Load Program");
        EXPECT_EQ (main[1].id, 2);
        EXPECT_EQ (main[1].text, "Save Program");
        EXPECT_EQ (main[2].text, "Imaging:");
        EXPECT_TRUE (main[2].hasSubMenu);

        for (const auto& entry : main)
        {
            EXPECT_TRUE (entry.enabled) << entry.text;
            EXPECT_FALSE (entry.ticked) << entry.text;
        }

        const auto* shownImaging = subMenuOf (Access::mainMenu (editor()), "Imaging:");
        ASSERT_NE (shownImaging, nullptr);

        // The stored imaging menu and the submenu found inside the built main menu are checked the
        // same way.
        for (const auto* menu : { static_cast<const juce::PopupMenu*> (&Access::imagingMenu (editor())), shownImaging })
        {
            const auto items = entriesOf (*menu);
            ASSERT_EQ (items.size(), 6u);

            for (int type = 0; type < 6; ++type)
            {
                const auto& item = items[(size_t) type];
                EXPECT_EQ (item.id, 10 + type);
                EXPECT_EQ (item.text, displayNames[type]);
                EXPECT_TRUE (item.enabled);
                EXPECT_EQ (item.ticked, type == c.tickedType) << "parImaging " << c.imaging << ", " << item.text;
            }
        }

        // It opens without waiting for the choice.
        EXPECT_NE (openMenuWindow(), nullptr);
        // Dismissing after each case means the next showMenu starts with no menu open.
        juce::PopupMenu::dismissAllActiveMenus();
        EditorTestSupport::pumpMessages (20);
    }
}

TEST_F (MenuTest, MenuButtonOpensTheMenu)
{
    ASSERT_EQ (openMenuWindow(), nullptr);
    // Hiding the label first lets the test check that opening the menu leaves it hidden.
    Access::valueLabel (editor()).setVisible (false);
    Access::parMenuBox (editor()).triggerClick(); // the click arrives as a message

    // Waits up to 2000 ms, because both the click and the menu's opening come through the message
    // loop.
    ASSERT_TRUE (EditorTestSupport::pumpUntil ([] { return openMenuWindow() != nullptr; }, 2000));
    EXPECT_EQ (entriesOf (Access::mainMenu (editor())).size(), 3u);
    EXPECT_FALSE (Access::valueLabel (editor()).isVisible());
}

TEST_F (MenuTest, ChoosingADisplayStyleSetsTheParameterAndTheThreeDisplays)
{
    holder.processor.setParameterPlain (ParameterIDs::imaging, 2.0f);
    Access::setDisplayType (editor(), 2);

    Access::showMenu (editor());
    auto* window = openMenuWindow();
    ASSERT_NE (window, nullptr);

    // ID 15 is 10 + 5, the "1980s" style.
    window->exitModalState (15); // "1980s", delivered as a message
    EXPECT_TRUE (EditorTestSupport::pumpUntil ([this] { return imagingParameter() == 5.0f; }, 2000));

    // The tenth parameter's normalised value: 5 on a 0 to 16 range gives 5 / 16.
    EXPECT_FLOAT_EQ (holder.processor.getParameters()[9]->getValue(), 5.0f / 16.0f);
    expectDisplayType (5);

    // And back through the menu handler directly, for the first style.
    Access::menuResult (10, &editor());
    // A direct call takes effect at once, so no pumping is needed: ID 10 maps to type 0.
    EXPECT_FLOAT_EQ (imagingParameter(), 0.0f);
    expectDisplayType (0);
}

TEST_F (MenuTest, DismissedMenuChangesNothing)
{
    holder.processor.setParameterPlain (ParameterIDs::imaging, 3.0f);
    Access::setDisplayType (editor(), 3);

    Access::showMenu (editor());
    ASSERT_NE (openMenuWindow(), nullptr);
    juce::PopupMenu::dismissAllActiveMenus();
    EditorTestSupport::pumpMessages (50);

    EXPECT_EQ (openMenuWindow(), nullptr);
    EXPECT_FLOAT_EQ (imagingParameter(), 3.0f);
    expectDisplayType (3);
    // A dismissed menu must also start no file chooser.
    EXPECT_EQ (Access::fileChooser (editor()), nullptr);
}

TEST_F (MenuTest, ChoiceArrivingAfterTheEditorIsGoneIsDropped)
{
    holder.processor.setParameterPlain (ParameterIDs::imaging, 1.0f);

    Access::showMenu (editor());
    auto* window = openMenuWindow();
    ASSERT_NE (window, nullptr);

    // The user picks "1980s", but the host closes the window before the answer is delivered.
    window->exitModalState (15);
    // The result is already queued as a message, so hiding the window and closing the editor
    // before pumping makes it arrive after the editor is gone.
    window->setVisible (false);
    holder.close();
    EditorTestSupport::pumpMessages (50);

    EXPECT_FLOAT_EQ (imagingParameter(), 1.0f);

    // A null editor pointer is ignored, so the parameter stays at 1.
    Access::menuResult (15, nullptr);
    EXPECT_FLOAT_EQ (imagingParameter(), 1.0f);
}
