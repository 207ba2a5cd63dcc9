/*
 * Draws a debug window over the game with Dear ImGui: timings, the object tree, stored
 * preferences, NPCs and a console. Objects and NPCs are read live from the engine at each drawing,
 * while preferences come from a text copy that an observer keeps current. Input events pass
 * through here first, and the result tells the caller whether the window claims them. Typed
 * console lines are queued until the caller takes them, and text to show comes back through
 * `print`.
 */
#include "platform/window/overlay.h"

#include <SDL2/SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <map>

#include "platform/core/engine.h"
#include "platform/core/json.h"
#include "platform/fpskit/npc_brain_link.h"
#include "platform/fpskit/npc_registry.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/window/draw_list.h"

namespace duskfall {

// `store` holds values already formatted for display, sorted by key. `console` is what is shown,
// `pending` what was typed and not yet taken; a typed line does not enter `console` by itself.
struct Overlay::State {
    std::map<std::string, std::string> store;
    std::vector<std::string> console, pending;
    char input[256] = {};
};

namespace {

// Quotes keep the string "3" apart from the integer 3.
std::string shown(const PrefValue& v) {
    return v.kind == PrefValue::Kind::Int ? std::to_string(v.intValue) : "\"" + v.stringValue + "\"";
}

void fields(const Component& c) {
    for (const FieldInfo& f : c.classInfo().fields()) {
        // A field without an inspect function is still listed, with "?" as its value.
        const std::string value = f.inspect ? toJson(f.inspect(c)) : "?";
        ImGui::BulletText("%s = %s", f.name.c_str(), value.c_str());
    }
}

void objectNode(GameObject& o) {
    // Every object node uses the label "##object", so the address is what tells siblings apart.
    // ImGui keeps the open state under that ID, and a rename does not close the node.
    ImGui::PushID(&o);
    const bool open = ImGui::TreeNode("##object", "%s%s", o.name().c_str(), o.activeInHierarchy() ? "" : " (inactive)");
    if (open) {
        const Vec3 p = o.transform().position();
        ImGui::Text("position %.2f %.2f %.2f  layer %d  tag %s", p.x, p.y, p.z, o.layer(), o.tag().c_str());
        for (const auto& c : o.components()) {
            ImGui::PushID(c.get());
            if (ImGui::TreeNode("##component", "%s%s", c->classInfo().name().c_str(), c->enabled() ? "" : " (off)")) {
                fields(*c);
                ImGui::TreePop();
            }
            ImGui::PopID();
        }
        // Children are visited only under an open node, so a closed branch costs one line however
        // deep it is. TreePop belongs to an open node only, PopID to both cases.
        for (GameObject* child : o.children()) objectNode(*child);
        ImGui::TreePop();
    }
    ImGui::PopID();
}

}  // namespace

Overlay::Overlay(Engine& engine, void* window, void* glContext) : engine_(engine), state_(std::make_unique<State>()) {
    IMGUI_CHECKVERSION();
    // The context has to exist before the settings and both backends touch it, and the OpenGL
    // context must be current for the renderer backend.
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // nothing written beside the game
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(static_cast<SDL_Window*>(window), glContext);
    ImGui_ImplOpenGL3_Init("#version 330 core");
    PreferenceStore& store = engine.prefs().store();
    // Fills the copy with what is stored already; the observer added below then replaces single
    // entries as changes are reported.
    for (const std::string& key : store.keys())
        if (auto v = store.get(key)) state_->store[key] = shown(*v);
    State* state = state_.get();
    engine.prefs().addObserver([state](const std::string& key, const PrefValue& v) { state->store[key] = shown(v); });
}

Overlay::~Overlay() {
    // The backends keep their data in the ImGui context, so they shut down before it goes. The
    // OpenGL context must still be there to free the renderer's objects.
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

bool Overlay::handleEvent(const void* sdlEvent) {
    if (!visible_) return false;
    const auto* e = static_cast<const SDL_Event*>(sdlEvent);
    ImGui_ImplSDL2_ProcessEvent(e);
    // ImGui sees the event in either case; the flags only decide whether the caller should keep it
    // from the game. They are worked out in NewFrame, so they reflect the last drawing. A click on
    // the window is claimed, while a key pressed with no text field active is normally left to the
    // game.
    const ImGuiIO& io = ImGui::GetIO();
    const bool mouse = e->type == SDL_MOUSEBUTTONDOWN || e->type == SDL_MOUSEBUTTONUP || e->type == SDL_MOUSEMOTION ||
                       e->type == SDL_MOUSEWHEEL;
    const bool keys = e->type == SDL_KEYDOWN || e->type == SDL_KEYUP || e->type == SDL_TEXTINPUT;
    return (mouse && io.WantCaptureMouse) || (keys && io.WantCaptureKeyboard);
}

// The exchange leaves the queue empty, so each typed line is handed out once.
std::vector<std::string> Overlay::takeConsoleLines() { return std::exchange(state_->pending, {}); }

void Overlay::print(std::string line) {
    state_->console.push_back(std::move(line));
    // Keeps the last 200 lines: the 201st pushes out the oldest.
    if (state_->console.size() > 200) state_->console.erase(state_->console.begin());
}

void Overlay::draw(const FrameStats& stats) {
    // Returns before a frame is begun, since every NewFrame needs its matching Render.
    if (!visible_) return;
    // Both backends prepare their part, such as display size and input, before ImGui starts the
    // frame.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    // The condition applies place and size only when the window first appears; after that the
    // user's own moves stand for the rest of the run.
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(520, 620), ImGuiCond_FirstUseEver);
    ImGui::Begin("duskfall (F1)");
    ImGui::Text("draw %.2f ms  step %.2f ms  %.0f drawings/s  frame %llu", stats.drawMilliseconds,
                stats.stepMilliseconds, stats.drawsPerSecond,
                static_cast<unsigned long long>(engine_.time().frameCount()));
    if (ImGui::CollapsingHeader("Objects")) {
        for (const auto& scene : engine_.loadedScenes()) {
            ImGui::PushID(scene.get());
            if (ImGui::TreeNode("##scene", "scene %s", scene->name.c_str())) {
                for (GameObject* root : scene->roots) objectNode(*root);
                ImGui::TreePop();
            }
            ImGui::PopID();
        }
    }
    if (ImGui::CollapsingHeader("Store")) {
        for (const auto& [key, value] : state_->store) ImGui::Text("%s = %s", key.c_str(), value.c_str());
    }
    if (ImGui::CollapsingHeader("NPCs")) {
        if (NpcRegistry* registry = engine_.findFirst<NpcRegistry>()) {
            for (NpcBrainLink* npc : registry->npcs()) {
                Component& c = npc->npcComponent();
                ImGui::PushID(&c);
                // An NPC may have no target, shown as "-", and its object may have no navigation
                // agent, in which case the path line is left out.
                const Transform* target = npc->npcTarget();
                if (ImGui::TreeNode("##npc", "%s  faction %d %s  target %s", c.gameObject().name().c_str(),
                                    npc->npcFaction(), npcKind(c).c_str(),
                                    target ? target->gameObject().name().c_str() : "-")) {
                    if (const auto* agent = c.gameObject().getComponent<NavMeshAgent>()) {
                        const Vec3 d = agent->destination();
                        ImGui::Text("path to %.1f %.1f %.1f  %s%s", d.x, d.y, d.z,
                                    agent->hasPath() ? "following" : "no path",
                                    agent->pathPending() ? ", planning" : "");
                    }
                    fields(c);
                    ImGui::TreePop();
                }
                ImGui::PopID();
            }
        } else {
            ImGui::TextUnformatted("no NPC registry in this scene");
        }
    }
    if (ImGui::CollapsingHeader("Console", ImGuiTreeNodeFlags_DefaultOpen)) {
        for (const std::string& line : state_->console) ImGui::TextUnformatted(line.c_str());
        // True only when Enter is pressed, not at each keystroke. The buffer holds 255 bytes and
        // the closing zero.
        if (ImGui::InputText("action", state_->input, sizeof state_->input, ImGuiInputTextFlags_EnterReturnsTrue)) {
            if (state_->input[0]) state_->pending.emplace_back(state_->input);
            state_->input[0] = '\0';
            // Enter ends the editing; -1 names the widget just drawn, so the field takes the focus
            // back for the next line.
            ImGui::SetKeyboardFocusHere(-1);
        }
    }
    ImGui::End();
    ImGui::Render();
    // The draw data is ready only after Render and goes into the framebuffer bound now, so the
    // scene has to be drawn before this call to lie beneath the window.
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace duskfall
