// CDungeonApp: the settings page of the title (settings_page.h), and what a
// change made there does: written into the settings file, recorded, and in
// force from the next step.

#include "flow/dungeon_app.h"

void CDungeonApp::OpenSettings() {
  // The title's music plays on: its loudness is one of the settings.
  menuStep.store(MENU_SETTINGS);
  settingsPage.Open();
  DrawSettings();
}

void CDungeonApp::DrawSettings() {
  settingsPage.Draw(screen, game.View().ScreenFonts().plain, game.View().ScreenFonts().invert, settings);
}

void CDungeonApp::StepSettings(uint32_t key) {
  if (key != 0) {
    const Settings before = settings;
    switch (settingsPage.Key(key, settings)) {
      case CSettingsPage::Outcome::Leave:
        menuStep.store(MENU_TITLE);
        break;
      case CSettingsPage::Outcome::Changed:
        ChangeSetting(before, settingsPage.ChangedRow());
        DrawSettings();
        break;
      case CSettingsPage::Outcome::Moved:
        DrawSettings();
        break;
      case CSettingsPage::Outcome::Nothing:
        break;
    }
  }
  lastKey.store(0);
}

void CDungeonApp::ChangeSetting(const Settings& before, size_t row) {
  if (settingsPage.IsKeyRow(row)) {
    // The recording holds the keys pressed, so it needs nothing of this;
    // a replay writes no file. The keys are in force from the next step.
    const bool written = !settingsPath.empty() && script == nullptr &&
                         StoreKeys(settingsPath, settings, settingsPage.KeyCommandOf(row));
    settingsPage.NoteStored(written ? CSettingsPage::Stored::Written : CSettingsPage::Stored::NotWritten);
    TakeSettings();
    return;
  }
  // The file first: the page says whether it took the change. A replay
  // writes no file and takes the recorded answer.
  bool written = !settingsPath.empty() && StoreSetting(settingsPath, settings, row);
  const std::string line = SettingLine(settings, row);
  if (script != nullptr) written = script->SettingOutcome(line, written);
  recorder.SettingChanged(line, written);
  settingsPage.NoteStored(written ? CSettingsPage::Stored::Written : CSettingsPage::Stored::NotWritten);

  TakeSettings();
  if (settings.scaling != before.scaling) host.SetScaling(settings.scaling);
  if (settings.start != before.start) {
    // The program's own presentation, or the one chosen.
    const bool programFull = (Config().displayFlags & DISPLAY_FULLSCREEN) != 0;
    host.SetFullScreen(settings.start == StartScreen::FullScreen ||
                       (settings.start == StartScreen::Program && programFull));
  }
}
