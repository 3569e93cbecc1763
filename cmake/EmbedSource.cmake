# tessily_embed_file(TARGET INPUT SYMBOL COMMENT): compiles the bytes of INPUT into TARGET as
# the array SYMBOL (with SYMBOL_size), remade whenever INPUT changes.
function(tessily_embed_file target input symbol comment)
    set(output ${CMAKE_BINARY_DIR}/generated/${target}/${symbol}.cpp)
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -DSYMBOL=${symbol}
                -P ${CMAKE_SOURCE_DIR}/cmake/EmbedFile.cmake
        DEPENDS ${input} ${CMAKE_SOURCE_DIR}/cmake/EmbedFile.cmake
        COMMENT ${comment}
        VERBATIM)
    target_sources(${target} PRIVATE ${output})
endfunction()
