// SPDX-License-Identifier: MIT
// The least a WebAssembly page can do for the first-spin benchmark: three
// buttons and three boxes made by main(), and a click that fills the boxes.
// Built with the game's link options and loaded by the game's own page, it
// shows what the loader and the browser cost before any of the game runs.
#include <emscripten.h>

#include <cstdlib>

EM_JS(void, show_digits, (int first, int second, int third), {
    const boxes = document.querySelectorAll(".box");
    boxes[0].textContent = first;
    boxes[1].textContent = second;
    boxes[2].textContent = third;
});

EM_JS(void, make_page, (), {
    const desktop = document.getElementById("desktop");
    for (const text of ["Gira", "Chiudi", "Come si gioca?"]) {
        const button = document.createElement("button");
        button.type = "button";
        button.textContent = text;
        if (text == "Gira")
            button.onclick = () => Module["_spin"]();
        desktop.append(button);
    }
    for (const name of ["Prima", "Seconda", "Terza"]) {
        const box = document.createElement("div");
        box.className = "box";
        box.setAttribute("aria-label", name + " cifra");
        desktop.append(box);
    }
});

extern "C" EMSCRIPTEN_KEEPALIVE void spin()
{
    show_digits(std::rand() % 10, std::rand() % 10, std::rand() % 10);
}

int main()
{
    make_page();
}
