#pragma once

namespace cmcheck {

// Before QApplication exists: what the build's web view needs of the process. Qt WebEngine
// wants OpenGL contexts shared between windows, and as root it runs only without its sandbox,
// which is then turned off unless the environment already says otherwise. The engine starts in
// Chinese (zh-CN) unless its flags already name a language.
void prepareWebViewProcess();

} // namespace cmcheck
