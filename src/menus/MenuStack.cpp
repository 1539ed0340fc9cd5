/*
 * Keeps the one list of open menus behind static methods, with the back of the vector as the top,
 * so menus of different classes share one stack.
 */
#include "menus/MenuStack.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<Menu*>& Entries() {
    static std::vector<Menu*> entries;
    return entries;
}

}  // namespace

void MenuStack::Push(Menu* menu) {
    if (menu) Entries().push_back(menu);
}

void MenuStack::Pop() {
    if (!Entries().empty()) Entries().pop_back();
}

Menu* MenuStack::Top() {
    return Entries().empty() ? nullptr : Entries().back();
}

bool MenuStack::Empty() {
    return Entries().empty();
}

size_t MenuStack::Size() {
    return Entries().size();
}

bool MenuStack::Contains(const Menu* menu) {
    const auto& e = Entries();
    return std::find(e.begin(), e.end(), menu) != e.end();
}

void MenuStack::Clear() {
    Entries().clear();
}

void MenuStack::Remove(const Menu* menu) {
    auto& e = Entries();
    // std::remove only shifts the kept entries forward, in their order; erase then cuts off the
    // tail, so duplicates go too.
    e.erase(std::remove(e.begin(), e.end(), menu), e.end());
}

Menu* MenuStackTop() {
    return MenuStack::Top();
}
