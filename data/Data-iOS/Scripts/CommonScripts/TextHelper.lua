-- The script side of the text helper, which hands itself over in every script environment. Scripts
-- fill text objects through TextHelper.object (its methods take the helper first, so call them with a
-- colon); SetPhrase and SetPhraseRender pass their values on with their count, at most three of them,
-- each a number or a string that the phrase's own conversions must take.
TextHelper = {}

function TextHelper:SetTextHelperCpp(object)
    self.object = object
end

function TextHelper:SetPhrase(layoutObject, location, phraseId, ...)
    self.object:SetPhraseLayoutObj(layoutObject, location, phraseId, { ... }, select("#", ...))
end

function TextHelper:SetPhraseRender(renderObject, location, phraseId, ...)
    self.object:SetPhraseRenderObj(renderObject, location, phraseId, { ... }, select("#", ...))
end
