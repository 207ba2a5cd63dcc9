#pragma once
// What the weapon shop's two pages (MenuWeapons, MenuWeapons2) do alike, written once
// for both: the frame's display and the table of their button operations. A page
// names its tables and its fields in the order of those tables:
//
//   static constexpr auto& selections = shop::firearms;        // select buttons
//   static constexpr auto& upgrades = shop::firearmUpgrades;   // upgrade buttons
//   static constexpr auto& purchases = shop::firearmPurchases; // buy buttons
//   static constexpr std::array<Ref<TextMesh> Page::*, N> counterTexts;  // one per upgrade
//   static constexpr std::array<Ref<GameObject> Page::*, L> locks;      // the first L purchases
//
// and its fields `cash`, `GoldText`, `SoldierOn`, `SoldierOff`.

#include <cstddef>
#include <string>
#include <utility>

#include "game/frontend/weapon_shop.h"
#include "platform/core/engine.h"
#include "platform/core/reflection.h"
#include "platform/ui/text_mesh.h"

namespace duskfall::shop {

/// The page's display, in the order the shop shows it every frame: the gold line, the
/// soldier marks, the counter texts, the covers of owned items.
template <class Page>
void refresh(Page& page) {
    Prefs& prefs = page.engine().prefs();
    showGold(page.GoldText.get(), prefs.getInt(keys::Gold));
    showSoldier(prefs, page.SoldierOn, page.SoldierOff);
    for (std::size_t i = 0; i < Page::counterTexts.size(); ++i) {
        const std::string_view counter = Page::upgrades[i].counter;
        showCounter((page.*Page::counterTexts[i]).get(), counter, prefs.getInt(counter));
    }
    for (std::size_t i = 0; i < Page::locks.size(); ++i)
        hideIfOwned(prefs, Page::purchases[i].flag, page.*Page::locks[i]);
}

/// The page's button operations, one per row of its tables: `select<I>`, `upgrade<I>`
/// (named after its counter) and `buy<I>`.
template <class Page>
struct Operations {
    template <std::size_t I>
    static void select(Page& page) {
        choose(page, Page::selections[I]);
    }
    template <std::size_t I>
    static void upgradeOne(Page& page) {
        if (upgrade(page.engine().prefs(), Page::upgrades[I])) playCash(page, page.cash);
    }
    template <std::size_t I>
    static void buyOne(Page& page) {
        if (buy(page.engine().prefs(), Page::purchases[I])) playCash(page, page.cash);
    }
};

template <class Page, std::size_t... S, std::size_t... U, std::size_t... P>
void describeOperations(ClassBuilder<Page>& c, std::index_sequence<S...>, std::index_sequence<U...>,
                        std::index_sequence<P...>) {
    (c.method(std::string(Page::selections[S].operation), &Page::template run<&Operations<Page>::template select<S>>),
     ...);
    (c.method(std::string(Page::upgrades[U].counter), &Page::template run<&Operations<Page>::template upgradeOne<U>>),
     ...);
    (c.method(std::string(Page::purchases[P].operation), &Page::template run<&Operations<Page>::template buyOne<P>>),
     ...);
}

/// Registers every button operation of the page's tables.
template <class Page>
void describeOperations(ClassBuilder<Page>& c) {
    describeOperations(c, std::make_index_sequence<Page::selections.size()>{},
                       std::make_index_sequence<Page::upgrades.size()>{},
                       std::make_index_sequence<Page::purchases.size()>{});
}

}  // namespace duskfall::shop
