/*
 * Plays a host that shows the plug-in's editor in a window of its own and records the parameter
 * gestures that reach the instance. The constructor starts listening before any view exists, and
 * then shows the editor unless it was asked to wait. `makeEditor` creates the view once and
 * `showEditor` puts it on the desktop, while the three listener callbacks append begins, changes
 * and ends to the log. The destructor closes the view before it stops listening.
 */
#include "Vst3HostedEditor.h"

#include <cstdint>

Vst3HostedEditor::Vst3HostedEditor (juce::AudioPluginInstance& instanceToShow, Opening opening)
    : instance (instanceToShow)
{
    // Registered first, so edits made while the view opens are logged too.
    instance.addListener (this);

    if (opening == Opening::now)
        showEditor();
}

void Vst3HostedEditor::makeEditor()
{
    // The view is created only once; later calls reuse it.
    if (editor == nullptr)
        editor.reset (instance.createEditorIfNeeded());
}

void Vst3HostedEditor::showEditor()
{
    makeEditor();

    // `isOpen` checks for a peer, so a view that was made but not yet shown gets shown, and one
    // already on the desktop is left alone.
    if (editor != nullptr && ! isOpen())
    {
        editor->setTopLeftPosition (40, 40);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
    }
}

Vst3HostedEditor::~Vst3HostedEditor()
{
    // The view is destroyed before the listener is removed, so gestures sent while the view closes
    // are still logged.
    closeEditor();
    instance.removeListener (this);
}

unsigned long Vst3HostedEditor::hostWindow() const
{
    // 0 while the view has no window.
    return isOpen() ? (unsigned long) (uintptr_t) editor->getPeer()->getNativeHandle() : 0;
}

void Vst3HostedEditor::runEventLoop (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

void Vst3HostedEditor::closeEditor()
{
    // The plug-in's view goes while the host's window is still there, as hosts close an
    // editor: the view is removed from its frame, then the frame goes.
    editor.reset();
}

void Vst3HostedEditor::setHostScale (float factor)
{
    if (editor != nullptr)
        editor->setScaleFactor (factor);
}

void Vst3HostedEditor::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float)
{
    log.add (ParameterEdit::Kind::change, index);
}

void Vst3HostedEditor::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    log.add (ParameterEdit::Kind::begin, index);
}

void Vst3HostedEditor::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    log.add (ParameterEdit::Kind::end, index);
}
