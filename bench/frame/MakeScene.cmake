# Writes the whole-frame scene's layout (2000 sprites of 32 x 32 pixels over one texture and 20 lines of
# text on a 1280 x 720 screen) and its resource list into OUT. Run as cmake -DOUT=<dir> -P MakeScene.cmake.
# One layout unit is half the screen's height: 360 pixels.
set(sprites 2000)
set(lines 20)
set(width 1280)
set(height 720)
set(unit 360)

# Fixed-point layout units with three decimals, from pixels measured from the screen's centre.
function(to_units pixels out)
    math(EXPR milli "${pixels} * 1000 / ${unit}")
    if(milli LESS 0)
        math(EXPR magnitude "-${milli}")
        set(sign "-")
    else()
        set(magnitude ${milli})
        set(sign "")
    endif()
    math(EXPR whole "${magnitude} / 1000")
    math(EXPR fraction "${magnitude} % 1000")
    string(LENGTH "${fraction}" digits)
    if(digits EQUAL 1)
        set(fraction "00${fraction}")
    elseif(digits EQUAL 2)
        set(fraction "0${fraction}")
    endif()
    set(${out} "${sign}${whole}.${fraction}" PARENT_SCOPE)
endfunction()

to_units(32 sprite_size)
set(objects "")
foreach(i RANGE 1 ${sprites})
    # The reference scene's placement: x = 37 i mod width, y = 53 i mod height, y down.
    math(EXPR px "(${i} * 37) % ${width} - ${width} / 2")
    math(EXPR py "${height} / 2 - (${i} * 53) % ${height}")
    to_units(${px} x)
    to_units(${py} y)
    string(APPEND objects
        "        <Object Type=\"Sprite2D\" Name=\"Frame/Sprite${i}\">\n"
        "            <Properties>\n"
        "                <Offset Type=\"Vector2\">${x};${y}</Offset>\n"
        "                <Size Type=\"Vector2\">${sprite_size};${sprite_size}</Size>\n"
        "            </Properties>\n"
        "            <ImageSource Type=\"FromTexture\">\n"
        "                <Properties>\n"
        "                    <Asset Type=\"Asset\">Texture:Frame.Sprite</Asset>\n"
        "                </Properties>\n"
        "            </ImageSource>\n"
        "        </Object>\n")
endforeach()
to_units(800 text_width)
to_units(32 text_height)
foreach(i RANGE 1 ${lines})
    math(EXPR px "20 + 400 - ${width} / 2")
    math(EXPR py "${height} / 2 - (20 + (${i} - 1) * 32 + 16)")
    to_units(${px} x)
    to_units(${py} y)
    set(number ${i})
    if(i LESS 10)
        set(number "0${i}")
    endif()
    string(APPEND objects
        "        <Object Type=\"Text\" Name=\"Frame/Line${i}\">\n"
        "            <Properties>\n"
        "                <Asset Type=\"Asset\">Font:System.Fonts.Main</Asset>\n"
        "                <Offset Type=\"Vector2\">${x};${y}</Offset>\n"
        "                <Scale Type=\"Vector2\">${text_width};${text_height}</Scale>\n"
        "                <FontSize Type=\"float\">16</FontSize>\n"
        "                <HAlign Type=\"FontAlignment\">Start</HAlign>\n"
        "            </Properties>\n"
        "            <TextSource Type=\"Plain\">\n"
        "                <Properties>\n"
        "                    <Text Type=\"string\">Line ${number}: the quick brown fox jumps over the lazy dog</Text>\n"
        "                </Properties>\n"
        "            </TextSource>\n"
        "        </Object>\n")
endforeach()

file(MAKE_DIRECTORY ${OUT})
file(WRITE ${OUT}/Frame.2dl
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Layout>\n"
    "    <Version>1.8</Version>\n"
    "    <Resources>\n"
    "        <Directory Path=\"System\\Effects\\\" ExplicitDir=\"True\">\n"
    "            <Texture Name=\"Texture:Frame.Sprite\" FileName=\"Spark\" Format=\"Mpt\"/>\n"
    "        </Directory>\n"
    "    </Resources>\n"
    "    <Objects>\n"
    "${objects}"
    "    </Objects>\n"
    "</Layout>\n")
file(WRITE ${OUT}/Frame.res
    "<Resources>\n"
    "    <Layout2D Name=\"Layout2D:Frame.Scene\" FileName=\"Frame\"/>\n"
    "</Resources>\n")
